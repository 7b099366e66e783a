#pragma once
// Ranges of a document: the main story, one paragraph, one table cell, or the
// application's selection; and the font and paragraph views of a range.
#include <QString>
#include <memory>

struct DocumentState;
struct TableState;
namespace pugi { struct xml_node_struct; }

class TWordFont;
class TWordParagraphs;

class TWordRange {
public:
    enum class Kind { Story, Paragraph, Cell, Selection };

    TWordRange(std::shared_ptr<DocumentState> doc, Kind kind, pugi::xml_node_struct* node = nullptr);
    // A cell's range finds its cell again at each use, so it never outlives the cell.
    TWordRange(std::shared_ptr<DocumentState> doc, std::shared_ptr<TableState> table, int row, int column);

    // The text, each paragraph ended by "\r" (a cell's by "\r\a", as Word gives it).
    QString Text() const;
    // Replaces the range's text; each "\r" ends a paragraph, "\n" breaks the line.
    // The document's final paragraph mark stays, so text set on the last
    // paragraph ends up at the end of the document.
    void Text(const QString& text) const;
    void InsertAfter(const QString& text) const;
    void InsertAfter(int value) const;
    void Bold(bool bold) const;
    TWordFont Font() const;
    TWordParagraphs Paragraphs() const;

    const std::shared_ptr<DocumentState>& Doc() const { return m_doc; }
    Kind GetKind() const { return m_kind; }
    pugi::xml_node_struct* Node() const;

private:
    std::shared_ptr<DocumentState> m_doc;
    Kind m_kind;
    pugi::xml_node_struct* m_node;
    std::shared_ptr<TableState> m_table;
    int m_row = 0, m_column = 0;
};

// Character formatting of a range. Set on an empty last paragraph it is what
// the text appended next, and the tables added there, take.
class TWordFont {
public:
    explicit TWordFont(TWordRange range) : m_range(std::move(range)) {}
    void Size(double points) const;
    void Name(const QString& name) const;
    void Bold(bool bold) const;

private:
    TWordRange m_range;
};

class TWordParagraph {
public:
    TWordParagraph(std::shared_ptr<DocumentState> doc, pugi::xml_node_struct* para);
    TWordRange Range() const;

private:
    std::shared_ptr<DocumentState> m_doc;
    pugi::xml_node_struct* m_para;
};

class TWordParagraphs {
public:
    explicit TWordParagraphs(TWordRange range) : m_range(std::move(range)) {}
    // The range's last paragraph; for the document it is found directly, however long the document.
    TWordParagraph Last() const;
    // Counts by walking the range, tables included.
    int Count() const;

private:
    TWordRange m_range;
};
