#pragma once
// Tables of a document, numbered by position from 1, with their cells,
// columns, rows and borders.
#include "WordRange.h"

#include <memory>

struct DocumentState;
struct TableState;

class TWordCell {
public:
    TWordCell(std::shared_ptr<DocumentState> doc, std::shared_ptr<TableState> table, int row, int column);
    TWordRange Range() const;

private:
    std::shared_ptr<DocumentState> m_doc;
    std::shared_ptr<TableState> m_table;
    int m_row, m_column;
};

class TWordCells {
public:
    TWordCells(std::shared_ptr<DocumentState> doc, std::shared_ptr<TableState> table, int column);
    TWordCell Item(int row) const;

private:
    std::shared_ptr<DocumentState> m_doc;
    std::shared_ptr<TableState> m_table;
    int m_column;
};

class TWordColumn {
public:
    TWordColumn(std::shared_ptr<DocumentState> doc, std::shared_ptr<TableState> table, int column);
    // Sets the column to `points` wide; the other columns keep theirs (only ruler style 0 exists here).
    void SetWidth(double points, int rulerStyle) const;
    TWordCells Cells() const;

private:
    std::shared_ptr<DocumentState> m_doc;
    std::shared_ptr<TableState> m_table;
    int m_column;
};

class TWordColumns {
public:
    TWordColumns(std::shared_ptr<DocumentState> doc, std::shared_ptr<TableState> table);
    TWordColumn Item(int column) const;
    int Count() const;

private:
    std::shared_ptr<DocumentState> m_doc;
    std::shared_ptr<TableState> m_table;
};

class TWordRows {
public:
    TWordRows(std::shared_ptr<DocumentState> doc, std::shared_ptr<TableState> table);
    // A row at the end, formatted like the last one, its cells empty.
    void Add() const;
    int Count() const;

private:
    std::shared_ptr<DocumentState> m_doc;
    std::shared_ptr<TableState> m_table;
};

class TWordBorders {
public:
    TWordBorders(std::shared_ptr<DocumentState> doc, std::shared_ptr<TableState> table);
    // False removes every border of the table; true gives it single lines again.
    void Enable(bool enable) const;

private:
    std::shared_ptr<DocumentState> m_doc;
    std::shared_ptr<TableState> m_table;
};

class TWordTable {
public:
    TWordTable(std::shared_ptr<DocumentState> doc, std::shared_ptr<TableState> table);
    TWordCell Cell(int row, int column) const;
    TWordColumns Columns() const;
    TWordRows Rows() const;
    TWordBorders Borders() const;

private:
    std::shared_ptr<DocumentState> m_doc;
    std::shared_ptr<TableState> m_table;
};

class TWordTables {
public:
    explicit TWordTables(std::shared_ptr<DocumentState> doc);
    // Inserts a table at `range` (a paragraph or the selection) with single
    // borders and equal columns across the text width; the cells take the
    // paragraph's formatting. Added directly below another table, its rows
    // join that table, which is what is returned then.
    TWordTable Add(const TWordRange& range, int rows, int columns) const;
    TWordTable Item(int index) const;
    int Count() const;

private:
    std::shared_ptr<DocumentState> m_doc;
};
