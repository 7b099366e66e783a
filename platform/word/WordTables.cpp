/*
 * Builds and edits tables directly in the document's XML tree, through small handle objects that
 * share the DocumentState and, below the collection, one TableState per table. TWordTables::Add
 * creates a table or extends the one just above, and the returned handle leads to its columns,
 * rows, cells and borders. Each row created here is passed to TableState::IndexRow, since later
 * edits work from the state's row list. Methods that change the XML call CheckEditable first, and
 * those that walk existing rows call RestoreAll before the walk.
 */
#include "WordTables.h"

#include "DocumentState.h"
#include "WordError.h"
#include "WordXml.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using pugi::xml_node;

// Listed in the order the schema gives the children of w:tblBorders, because WriteBorders appends
// them as they come.
const char* const kBorderSides[] = {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"};

void SetAttr(xml_node n, const char* name, const char* value)
{
    pugi::xml_attribute a = n.attribute(name);
    (a ? a : n.append_attribute(name)).set_value(value);
}

// Rewrites the six sides from scratch. Switching off writes explicit "none" entries instead of
// leaving the element empty, so that borders from a table style are overridden too. Sizes are in
// eighths of a point: "4" is a half-point line.
void WriteBorders(xml_node tbl, bool enable)
{
    xml_node borders = wordxml::TablePropsChild(tbl, "w:tblBorders");
    while (borders.first_child())
        borders.remove_child(borders.first_child());
    for (const char* side : kBorderSides) {
        xml_node b = borders.append_child(side);
        b.append_attribute("w:val") = enable ? "single" : "none";
        b.append_attribute("w:sz") = enable ? "4" : "0";
        b.append_attribute("w:space") = "0";
        b.append_attribute("w:color") = "auto";
    }
}

// Inserts a table without rows before the given node. The empty grid is added here because
// w:tblGrid has to stand ahead of the rows; GrowGrid fills it before the rows are appended.
xml_node NewTable(xml_node parent, xml_node before)
{
    xml_node tbl = parent.insert_child_before("w:tbl", before);
    SetAttr(wordxml::TablePropsChild(tbl, "w:tblW"), "w:w", "0");
    SetAttr(wordxml::TablePropsChild(tbl, "w:tblW"), "w:type", "auto");
    WriteBorders(tbl, true);
    SetAttr(wordxml::TablePropsChild(tbl, "w:tblLook"), "w:val", "04A0");
    tbl.append_child("w:tblGrid");
    return tbl;
}

// Adds just the missing grid columns and leaves existing widths alone. If rows of 5 columns join a
// table with 3, two entries of the given width are added; if rows of 2 join it, nothing changes.
void GrowGrid(xml_node tbl, int columns, int width)
{
    xml_node grid = tbl.child("w:tblGrid");
    int have = 0;
    for (xml_node g = grid.child("w:gridCol"); g; g = g.next_sibling("w:gridCol"))
        ++have;
    for (; have < columns; ++have)
        grid.append_child("w:gridCol").append_attribute("w:w") = width;
}

void AppendEmptyRow(TableState& table, int columns, int width, xml_node pPr)
{
    xml_node tr = table.tbl.append_child("w:tr");
    for (int c = 0; c < columns; ++c) {
        xml_node tc = tr.append_child("w:tc");
        xml_node tcW = wordxml::CellPropsChild(tc, "w:tcW");
        tcW.append_attribute("w:w") = width;
        tcW.append_attribute("w:type") = "dxa";
        // A cell must hold at least one paragraph, even when it has no text.
        xml_node p = tc.append_child("w:p");
        if (pPr) {
            xml_node copy = p.append_copy(pPr);
            // A section break copied along with the formatting would start another section at each
            // cell.
            copy.remove_child("w:sectPr");
        }
    }
    table.IndexRow(tr);
}

}  // namespace

// ---- TWordCell, TWordCells

TWordCell::TWordCell(std::shared_ptr<DocumentState> doc, std::shared_ptr<TableState> table, int row, int column)
    : m_doc(std::move(doc)), m_table(std::move(table)), m_row(row), m_column(column)
{
}

TWordRange TWordCell::Range() const
{
    m_doc->CheckEditable();
    m_table->Cell(m_row, m_column);  // raises for a cell the table no longer has
    return TWordRange(m_doc, m_table, m_row, m_column);
}

TWordCells::TWordCells(std::shared_ptr<DocumentState> doc, std::shared_ptr<TableState> table, int column)
    : m_doc(std::move(doc)), m_table(std::move(table)), m_column(column)
{
}

TWordCell TWordCells::Item(int row) const
{
    m_table->Cell(row, m_column);  // raises for a row the column does not have
    return TWordCell(m_doc, m_table, row, m_column);
}

// ---- TWordColumn, TWordColumns

TWordColumn::TWordColumn(std::shared_ptr<DocumentState> doc, std::shared_ptr<TableState> table, int column)
    : m_doc(std::move(doc)), m_table(std::move(table)), m_column(column)
{
}

// Widths are stored in twips, twentieths of a point: 72.5 points become 1450. Both the grid entry
// and the cells' own widths are written, so the two agree.
void TWordColumn::SetWidth(double points, int rulerStyle) const
{
    m_doc->CheckEditable();
    if (rulerStyle != 0)
        throw EOleException(QStringLiteral("Estilo de regla no disponible: %1").arg(rulerStyle));
    const int twips = int(std::lround(points * 20));
    int c = 0;
    for (xml_node g = m_table->tbl.child("w:tblGrid").child("w:gridCol"); g; g = g.next_sibling("w:gridCol"))
        if (++c == m_column)
            g.attribute("w:w").set_value(twips);
    m_table->RestoreAll();
    for (const auto& row : m_table->rows) {
        // Rows may differ in length after tables were joined; a row of 3 cells has nothing to set
        // for column 4.
        if (m_column > int(row.size()))
            continue;
        xml_node tcW = wordxml::CellPropsChild(row[size_t(m_column - 1)], "w:tcW");
        SetAttr(tcW, "w:w", std::to_string(twips).c_str());
        SetAttr(tcW, "w:type", "dxa");
    }
}

TWordCells TWordColumn::Cells() const
{
    return TWordCells(m_doc, m_table, m_column);
}

TWordColumns::TWordColumns(std::shared_ptr<DocumentState> doc, std::shared_ptr<TableState> table)
    : m_doc(std::move(doc)), m_table(std::move(table))
{
}

TWordColumn TWordColumns::Item(int column) const
{
    if (column < 1 || column > m_table->ColumnCount())
        throw EOleException(CollectionMemberMissing());
    return TWordColumn(m_doc, m_table, column);
}

int TWordColumns::Count() const
{
    return m_table->ColumnCount();
}

// ---- TWordRows

TWordRows::TWordRows(std::shared_ptr<DocumentState> doc, std::shared_ptr<TableState> table)
    : m_doc(std::move(doc)), m_table(std::move(table))
{
}

void TWordRows::Add() const
{
    m_doc->CheckEditable();
    // With no row to copy from, a plain one is built across the text width. The max calls give at
    // least one cell and keep the division from meeting zero.
    if (m_table->rows.empty() || m_table->Row(m_table->RowCount() - 1).empty()) {
        AppendEmptyRow(*m_table, std::max(1, m_table->ColumnCount()), m_doc->TextWidthTwips() / std::max(1, m_table->ColumnCount()), {});
        return;
    }
    const std::vector<xml_node> last = m_table->rows.back();
    xml_node lastTr = last.front().parent();
    xml_node parent = m_table->RowParent();
    // The new row goes right after the last one if that row sits directly in RowParent's node;
    // otherwise it goes to the end of that node.
    xml_node tr = parent == lastTr.parent() ? parent.insert_child_after("w:tr", lastTr) : parent.append_child("w:tr");
    if (xml_node trPr = lastTr.child("w:trPr"))
        tr.append_copy(trPr);
    for (xml_node tc : last) {
        xml_node copy = tr.append_child("w:tc");
        // Only the cell's properties are copied, such as width and shading, and below them the
        // formatting of its first paragraph; the text stays behind.
        if (xml_node tcPr = tc.child("w:tcPr"))
            copy.append_copy(tcPr);
        xml_node p = copy.append_child("w:p");
        if (xml_node pPr = tc.child("w:p").child("w:pPr"))
            p.append_copy(pPr);
    }
    m_table->IndexRow(tr);
    m_table->KeepFinishedRows();
}

int TWordRows::Count() const
{
    return int(m_table->rows.size());
}

// ---- TWordBorders

TWordBorders::TWordBorders(std::shared_ptr<DocumentState> doc, std::shared_ptr<TableState> table)
    : m_doc(std::move(doc)), m_table(std::move(table))
{
}

// Borders set on a cell win over those of the table, so the cells' own are removed in both
// directions. A cell without w:tcPr gives a null node, on which pugixml's remove_child does
// nothing.
void TWordBorders::Enable(bool enable) const
{
    m_doc->CheckEditable();
    WriteBorders(m_table->tbl, enable);
    m_table->RestoreAll();
    for (const auto& row : m_table->rows)
        for (xml_node tc : row)
            tc.child("w:tcPr").remove_child("w:tcBorders");
}

// ---- TWordTable, TWordTables

TWordTable::TWordTable(std::shared_ptr<DocumentState> doc, std::shared_ptr<TableState> table)
    : m_doc(std::move(doc)), m_table(std::move(table))
{
}

TWordCell TWordTable::Cell(int row, int column) const
{
    m_table->Cell(row, column);  // raises for a cell the table does not have
    return TWordCell(m_doc, m_table, row, column);
}

TWordColumns TWordTable::Columns() const
{
    return TWordColumns(m_doc, m_table);
}

TWordRows TWordTable::Rows() const
{
    return TWordRows(m_doc, m_table);
}

TWordBorders TWordTable::Borders() const
{
    return TWordBorders(m_doc, m_table);
}

TWordTables::TWordTables(std::shared_ptr<DocumentState> doc) : m_doc(std::move(doc))
{
}

// Settles on a paragraph first, then puts the table, or the rows joining a table above, in front
// of it. That paragraph stays behind the table, and its properties are copied into each new cell.
TWordTable TWordTables::Add(const TWordRange& range, int rows, int columns) const
{
    DocumentState& doc = *m_doc;
    doc.CheckEditable();
    // The range's node would lie in another document's tree.
    if (range.Doc() != m_doc)
        throw EOleException(QStringLiteral("El rango pertenece a otro documento."));
    if (rows < 1 || columns < 1 || columns > 63)
        throw EOleException(QStringLiteral("El número debe estar entre 1 y 63."));
    xml_node para;
    if (range.GetKind() == TWordRange::Kind::Paragraph) {
        para = xml_node(range.Node());
        wordxml::ClearParagraph(para);  // the table takes the paragraph's place
    } else if (range.GetKind() == TWordRange::Kind::Selection) {
        para = doc.InsertionParagraph();
        // Text already in the paragraph stays above the table: the split gives an empty paragraph
        // below it with the same formatting.
        if (!wordxml::RunsOf(para).empty())
            para = wordxml::SplitAfter(para);
    } else {
        throw EOleException(QStringLiteral("No se puede insertar una tabla en este rango."));
    }
    // Integer division drops the remainder: 9070 twips over 4 columns gives 2267 each.
    const int width = doc.TextWidthTwips() / columns;
    const xml_node pPr = para.child("w:pPr");
    const xml_node prev = para.previous_sibling();
    // Two tables with no paragraph between them are shown by Word as one, so rows are added to the
    // table above if the document has a state for it. Otherwise a new table is made.
    std::shared_ptr<TableState> table = prev && std::strcmp(prev.name(), "w:tbl") == 0 ? doc.TableOf(prev) : nullptr;
    const bool joins = bool(table);
    if (joins)
        table->RestoreAll();  // joined rows follow every row of the table above
    else {
        table = std::make_shared<TableState>();
        table->tbl = NewTable(para.parent(), para);
    }
    GrowGrid(table->tbl, columns, width);
    for (int r = 0; r < rows; ++r)
        AppendEmptyRow(*table, columns, width, pPr);
    // The document's list is kept in order of position. A table before the last paragraph is the
    // last one and can be appended; one further up needs the list rebuilt. Tables outside the
    // body's top level, for example inside a cell, are not listed from here.
    if (!joins && para.parent() == doc.body) {
        if (para == doc.LastParagraph())
            doc.tables.push_back(table);
        else
            doc.ReindexTables();
    }
    // ReindexTables may have given the table another state object, so the document's own is
    // preferred and the handle shares it with later lookups. The local state serves when the
    // document has none.
    return TWordTable(m_doc, doc.TableOf(table->tbl) ? doc.TableOf(table->tbl) : table);
}

TWordTable TWordTables::Item(int index) const
{
    m_doc->CheckEditable();
    if (index < 1 || index > int(m_doc->tables.size()))
        throw EOleException(CollectionMemberMissing());
    return TWordTable(m_doc, m_doc->tables[size_t(index - 1)]);
}

int TWordTables::Count() const
{
    m_doc->CheckEditable();
    return int(m_doc->tables.size());
}
