// Tables added at the last paragraph: joining, numbering by position,
// borders, cells, widths and rows, read back from the saved package.
#include "DocxFixture.h"

#include "WordError.h"
#include "DocumentState.h"

namespace {

// The fixture gives each test a new document. Tables are added at the last paragraph, edited
// through the Word-like objects, saved, and then checked in the XML of word/document.xml.
// Positions passed to the objects count from 1, while the vectors of saved nodes count from 0.
class TableTest : public WordTest {
protected:
    // Add alone decides whether the rows form a new table or join the one just above. A test that
    // needs a separate table must first call Append with "\r".
    TWordTable AddAtEnd(int rows, int columns)
    {
        return m_doc.Tables().Add(m_doc.Paragraphs().Last().Range(), rows, columns);
    }
    // A "\r" leaves an ordinary paragraph behind and moves the last paragraph one further down, so
    // the next AddAtEnd no longer touches the previous table.
    void Append(const QString& text) { m_doc.Paragraphs().Last().Range().Text(text); }
    // The caller owns the XML document because the returned nodes are only handles into it; they
    // are valid while it lives and is not reloaded. The test must have saved under the name
    // tablas.docx beforehand.
    std::vector<pugi::xml_node> SavedTables(pugi::xml_document& xml)
    {
        m_saved = std::make_unique<SavedPackage>(Path(QStringLiteral("tablas.docx")));
        return All(m_saved->Xml("word/document.xml", xml).child("w:body"), "w:tbl");
    }
    void SetUp() override { m_doc = NewDocument(); }

    TWordDocument m_doc;
    std::unique_ptr<SavedPackage> m_saved;
};

TEST_F(TableTest, JoiningAndNumbering)
{
    // The generators' pattern: rows of 1 x 2 added one at a time join table 1;
    // a paragraph in between starts the next table.
    struct Step { int rows; bool paragraphBefore; int countAfter; int rowsOfLast; };
    // Three single rows grow table 1 to 1, 2 and 3 rows. Two additions of 2 rows, each after a
    // paragraph, open tables 2 and 3. The final single row joins table 3, giving 2 + 1 = 3 rows,
    // so the saved counts are 3, 2, 3.
    const Step steps[] = {{1, false, 1, 1}, {1, false, 1, 2}, {1, false, 1, 3},
                          {2, true, 2, 2}, {2, true, 3, 2}, {1, false, 3, 3}};
    for (const Step& s : steps) {
        if (s.paragraphBefore)
            Append(QStringLiteral("\r"));
        AddAtEnd(s.rows, 2);
        EXPECT_EQ(m_doc.Tables().Count(), s.countAfter);
        // Items count from 1, so the expected count is also the position of the last table.
        EXPECT_EQ(m_doc.Tables().Item(s.countAfter).Rows().Count(), s.rowsOfLast);
    }
    // The texts are written only after all three tables exist, so each one shows which table a
    // position leads to.
    for (int t = 1; t <= 3; ++t)
        m_doc.Tables().Item(t).Cell(1, 2).Range().Text(QStringLiteral("tabla %1").arg(t));
    m_doc.Tables().Item(1).Cell(3, 1).Range().Text(QStringLiteral("fila tres"));
    m_doc.SaveAs(Path(QStringLiteral("tablas.docx")));

    pugi::xml_document xml;
    const auto tables = SavedTables(xml);
    ASSERT_EQ(tables.size(), 3u);
    const int expectedRows[] = {3, 2, 3};
    for (size_t t = 0; t < 3; ++t) {
        const auto rows = All(tables[t], "w:tr");
        ASSERT_EQ(rows.size(), size_t(expectedRows[t]));
        // Index 1 is column 2, and t + 1 turns the vector index back into the table's position.
        EXPECT_EQ(TextOf(All(rows[0], "w:tc")[1]), QStringLiteral("tabla %1").arg(t + 1));
    }
    EXPECT_EQ(TextOf(All(All(tables[0], "w:tr")[2], "w:tc")[0]), QStringLiteral("fila tres"));
    // The document still ends with an empty paragraph after the last table.
    EXPECT_STREQ(tables[2].next_sibling().name(), "w:p");
    EXPECT_EQ(TextOf(tables[2].next_sibling()), QString());
}

TEST_F(TableTest, BordersOffAndDefault)
{
    AddAtEnd(1, 2).Borders().Enable(false);
    // Without this paragraph the next rows would join the borderless table, and there would be no
    // second table with default borders.
    Append(QStringLiteral("\r"));
    AddAtEnd(2, 2);
    m_doc.SaveAs(Path(QStringLiteral("tablas.docx")));
    pugi::xml_document xml;
    const auto tables = SavedTables(xml);
    ASSERT_EQ(tables.size(), 2u);
    const char* expected[] = {"none", "single"};
    for (size_t t = 0; t < 2; ++t) {
        const auto sides = All(tables[t], "w:tblPr/w:tblBorders/*");
        // The six sides are the four outer edges and the inner horizontal and vertical lines. The
        // exact count keeps the loop below from passing on an empty list.
        ASSERT_EQ(sides.size(), 6u);
        for (pugi::xml_node side : sides)
            EXPECT_STREQ(side.attribute("w:val").value(), expected[t]) << side.name();
    }
}

TEST_F(TableTest, CellsBoldAndColumnAccess)
{
    TWordTable table = AddAtEnd(2, 2);
    // Bold is set while the cell is still empty, so the format has to be kept until text arrives.
    // Swapping this line with the next would test a simpler case.
    table.Cell(2, 1).Range().Bold(true);
    table.Cell(2, 1).Range().Text(QStringLiteral("Total Cesantía Liquidada  "));
    // The second cell of column 2 is the same cell as Cell(2, 2), which is read back below through
    // that other route.
    table.Columns().Item(2).Cells().Item(2).Range().Text(QStringLiteral("$ 1.234.567,50"));
    table.Cell(1, 1).Range().Text(QStringLiteral("dos\rlíneas"));
    // Text read from a cell ends with the end-of-cell mark "\r\a". The mark is not part of the
    // saved text, as the last check shows.
    EXPECT_EQ(table.Cell(2, 2).Range().Text(), QStringLiteral("$ 1.234.567,50\r\a"));
    m_doc.SaveAs(Path(QStringLiteral("tablas.docx")));

    pugi::xml_document xml;
    // The path flattens the 2 x 2 table row by row: index 0 is (1,1), 1 is (1,2), 2 is (2,1) and 3
    // is (2,2).
    const auto cells = All(SavedTables(xml).at(0), "w:tr/w:tc");
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(All(cells[0], "w:p").size(), 2u);
    EXPECT_EQ(TextOf(cells[2]), QStringLiteral("Total Cesantía Liquidada  "));
    EXPECT_TRUE(cells[2].select_node("w:p/w:r/w:rPr/w:b")) << "bold set before the text reaches it";
    EXPECT_FALSE(cells[3].select_node("w:p/w:r/w:rPr/w:b"));
    EXPECT_EQ(TextOf(cells[3]), QStringLiteral("$ 1.234.567,50"));
}

TEST_F(TableTest, ColumnWidthsLeaveOtherColumns)
{
    TWordTable table = AddAtEnd(2, 3);
    // Widths are given in points and saved in twips, 20 to the point: 330 becomes 6600 and 90.5
    // becomes 1810.
    table.Columns().Item(1).SetWidth(330, 0);
    table.Columns().Item(3).SetWidth(90.5, 0);
    m_doc.SaveAs(Path(QStringLiteral("tablas.docx")));
    pugi::xml_document xml;
    pugi::xml_node tbl = SavedTables(xml).at(0);
    // 12240 less two margins of 1701 is 8838, and a third of that is 2946. Column 2 must keep this
    // value even though the three columns now add up to more than the text width.
    const int equal = (12240 - 2 * 1701) / 3;  // the template's text width in equal thirds
    const int expected[] = {6600, equal, 1810};
    const auto grid = All(tbl, "w:tblGrid/w:gridCol");
    ASSERT_EQ(grid.size(), 3u);
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(grid[c].attribute("w:w").as_int(), expected[c]);
        // The width is stored twice, in the grid and in each cell, and both must agree in every
        // row.
        for (pugi::xml_node tr : All(tbl, "w:tr"))
            EXPECT_EQ(All(tr, "w:tc")[c].child("w:tcPr").child("w:tcW").attribute("w:w").as_int(), expected[c]);
    }
}

TEST_F(TableTest, RowsAddedAtTheEnd)
{
    TWordTable table = AddAtEnd(1, 2);
    table.Cell(1, 1).Range().Font().Size(9);
    table.Cell(1, 1).Range().Text(QStringLiteral("cabecera"));
    for (int i = 0; i < 3; ++i)
        table.Rows().Add();
    table.Cell(4, 2).Range().InsertAfter(QStringLiteral("última"));
    // The number is appended as text after the earlier insertion and ahead of the end-of-cell
    // mark, which gives "última7".
    table.Cell(4, 2).Range().InsertAfter(7);
    EXPECT_EQ(table.Rows().Count(), 4);
    m_doc.SaveAs(Path(QStringLiteral("tablas.docx")));
    pugi::xml_document xml;
    const auto rows = All(SavedTables(xml).at(0), "w:tr");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(TextOf(All(rows[3], "w:tc")[1]), QStringLiteral("última7"));
    EXPECT_EQ(TextOf(rows[1]), QString()) << "a new row copies the format, not the text";
}

TEST_F(TableTest, MissingMembersRaise)
{
    TWordTable table = AddAtEnd(2, 2);
    // With one 2 x 2 table, these go one past the last row, column and table, or ask for position
    // 0. Wrapping them in lambdas lets each one raise inside its own try block.
    const std::function<void()> calls[] = {
        [&] { table.Cell(3, 1); }, [&] { table.Cell(1, 3); }, [&] { table.Cell(0, 1); },
        [&] { table.Columns().Item(3); }, [&] { m_doc.Tables().Item(2); }, [&] { m_doc.Tables().Item(0); }};
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const EOleException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("El miembro solicitado de la colección no existe."));
        }
    }
}

}  // namespace

namespace {

// A long table keeps its finished rows as text: saving, reading an old row
// again and formatting the whole table must all see every row in order.
TEST_F(TableTest, LongTablesKeepEveryRowInOrder)
{
    // Rows count from 1, so a touchRow of 0 means that no row is written again.
    struct Case { const char* name; int rows; int touchRow; bool widen; };
    const Case cases[] = {{"short", 10, 0, false}, {"long", 300, 0, false},
                          {"long, old row written again", 300, 5, false},
                          {"long, column width set", 300, 0, true}};
    for (const Case& c : cases) {
        TWordDocument doc = NewDocument();
        TWordTable table = doc.Tables().Add(doc.Paragraphs().Last().Range(), 1, 2);
        for (int r = 1; r <= c.rows; ++r) {
            // The table is created with its first row, so only the later rows need adding.
            if (r > 1)
                table.Rows().Add();
            table.Cell(r, 1).Range().InsertAfter(QStringLiteral("fila %1").arg(r));
        }
        if (c.touchRow)
            table.Cell(c.touchRow, 2).Range().Text(QStringLiteral("otra vez"));
        if (c.widen)
            table.Columns().Item(2).SetWidth(90, 0);
        doc.Paragraphs().Last().Range().Text(QStringLiteral("después\r"));
        const SavedPackage saved = SaveAndRead(doc, QStringLiteral("larga.docx"));
        pugi::xml_document xml;
        pugi::xml_node body = saved.Xml("word/document.xml", xml).child("w:body");
        const auto rows = All(body, "w:tbl/w:tr");
        ASSERT_EQ(int(rows.size()), c.rows) << c.name;
        for (int r = 0; r < c.rows; ++r) {
            const auto cells = All(rows[size_t(r)], "w:tc");
            ASSERT_EQ(cells.size(), 2u) << c.name;
            EXPECT_EQ(TextOf(cells[0]), QStringLiteral("fila %1").arg(r + 1)) << c.name;
            // r + 1 is at least 1, so with touchRow 0 the second cell is expected to be empty in
            // every row.
            EXPECT_EQ(TextOf(cells[1]), r + 1 == c.touchRow ? QStringLiteral("otra vez") : QString()) << c.name;
            if (c.widen) {
                EXPECT_EQ(cells[1].child("w:tcPr").child("w:tcW").attribute("w:w").as_int(), 1800) << c.name << r;
            }
        }
        // An XPath starting with // searches from the document root, so a processing instruction
        // anywhere in the saved part fails the case.
        EXPECT_TRUE(All(body, "//processing-instruction()").empty()) << c.name;
        EXPECT_TRUE(BodyParagraphs(body).contains(QStringLiteral("después"))) << c.name;
    }
}

}  // namespace

namespace {

TEST_F(TableTest, CellRangesOutlivingTheirCells)
{
    TWordTable table = AddAtEnd(1, 2);
    // This range is taken while row 1 is still the table's only row, and is used only after 199
    // more have been added. It must still write to the live cell.
    const TWordRange early = table.Cell(1, 1).Range();
    for (int r = 2; r <= 200; ++r)
        table.Rows().Add();  // row 1 is long finished: kept as text by now
    early.InsertAfter(QStringLiteral("primera"));
    EXPECT_EQ(table.Cell(1, 1).Range().Text(), QStringLiteral("primera\r\a"));

    m_doc.Select();
    // Taken before the typing below replaces the selected body, table included. Afterwards the old
    // range and the old table object must both raise instead of writing into removed content.
    const TWordRange gone = table.Cell(2, 2).Range();
    m_app.Selection().TypeText(QStringLiteral("el cuerpo nuevo"));
    EXPECT_THROW(gone.Text(QStringLiteral("x")), EOleException);
    EXPECT_THROW(table.Cell(1, 1), EOleException);
    EXPECT_EQ(m_doc.Tables().Count(), 0);
}

}  // namespace

namespace {

TEST(TextWidth, ExtremeMarginsFallBackOnTheDefaultWidth)
{
    // The values are strings because they go straight into XML attributes, and some do not fit
    // even in 64 bits.
    struct Case {
        const char *page, *left, *right;
        int width;
    };
    // A usable width is page less margins, as in 12240 - 0 - 1701 = 10539. The fallback 8838 also
    // replaces a positive but narrow result: 12240 - 6000 - 6000 leaves just 240. An oversized
    // page is first cut to 31680.
    const Case cases[] = {
        {"12240", "1701", "1701", 8838},
        {"12240", "-2147483648", "2147483647", 8838},     // the difference would wrap around in 32 bits
        {"2147483647", "-2147483648", "-2147483648", 8838},
        {"12240", "-5000", "0", 8838},                    // wider than the page
        {"4294967296", "0", "0", 31680},                  // no page is wider than Word's largest
        {"12240", "6000", "6000", 8838},
        {"12240", "-9223372036854775808", "0", 8838},     // the difference would overflow in 64 bits
        {"12240", "1701", "9223372036854775807", 8838},
        {"-9223372036854775808", "0", "0", 8838},
        {"12240", "99999999999999999999999", "1701", 8838},
        {"31680", "31680", "0", 8838},
        {"12240", "0", "1701", 10539},
    };
    for (const Case& c : cases) {
        std::shared_ptr<DocumentState> doc = DocumentState::Blank();
        pugi::xml_node sect = doc->body.child("w:sectPr") ? doc->body.child("w:sectPr") : doc->body.append_child("w:sectPr");
        // Any page size or margins already in the section must go first, otherwise the elements
        // appended below would be duplicates of them.
        sect.remove_children();
        sect.append_child("w:pgSz").append_attribute("w:w") = c.page;
        pugi::xml_node mar = sect.append_child("w:pgMar");
        mar.append_attribute("w:left") = c.left;
        mar.append_attribute("w:right") = c.right;
        EXPECT_EQ(doc->TextWidthTwips(), c.width) << c.page << " " << c.left << " " << c.right;
    }
}

} // namespace

namespace {

// A table of thousands of rows, as a data source grows: its finished rows are
// held deflated; a save and a later edit of an early row find every row as written.
TEST_F(TableTest, ThousandsOfRowsSurviveSavesAndEarlyEdits)
{
    constexpr int kRows = 3000;
    // Each text names its row and column, so a lost, repeated or swapped row shows up as a
    // mismatch.
    const auto text = [](int r, int c) {
        return QStringLiteral("fila %1 columna %2 con un texto que ocupa espacio ñ").arg(r).arg(c);
    };
    TWordTable table = AddAtEnd(1, 3);
    for (int r = 1; r <= kRows; ++r) {
        if (r > 1)
            table.Rows().Add();
        for (int c = 1; c <= 3; ++c)
            table.Cell(r, c).Range().InsertAfter(text(r, c));
    }
    struct Save { const char* what; int changedRow; };
    // Both passes use the same table: the first save must leave it editable, and the second must
    // show row 10 changed and all the rest untouched.
    for (const Save& s : {Save{"rows kept deflated", 0}, Save{"after an early row was edited", 10}}) {
        if (s.changedRow)
            table.Cell(s.changedRow, 2).Range().Text(QStringLiteral("cambiada"));
        m_doc.SaveAs(Path(QStringLiteral("tablas.docx")));
        pugi::xml_document xml;
        const auto tables = SavedTables(xml);
        ASSERT_EQ(tables.size(), 1u) << s.what;
        const auto rows = All(tables[0], "w:tr");
        ASSERT_EQ(rows.size(), size_t(kRows)) << s.what;
        // Mismatches are counted so that a broken table gives one failure instead of up to 9000.
        int wrong = 0;
        for (int r = 1; r <= kRows; ++r) {
            const auto cells = All(rows[size_t(r - 1)], "w:tc");
            for (int c = 1; c <= 3; ++c) {
                const QString expected = r == s.changedRow && c == 2 ? QStringLiteral("cambiada") : text(r, c);
                // The size test comes first so that a row with missing cells is never indexed out
                // of range; such a row counts as three wrong cells.
                if (cells.size() != 3 || TextOf(cells[size_t(c - 1)]) != expected)
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << s.what;
    }
}

}  // namespace
