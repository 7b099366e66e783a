// Typing at the selection, merge fields, the data source and the merge into
// one new document, read back from the saved packages.
#include "DocxFixture.h"

#include "WordError.h"

namespace {

class MergeTest : public WordTest {
protected:
    void SetUp() override
    {
        TemplateSpec spec;
        spec.body = Para("Texto de la plantilla") + "<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p/>";
        m_main = NewDocument(spec);
        m_main.Select();
        m_sel = std::make_unique<TWordSelection>(m_app.Selection());
    }
    void Field(const QString& name) { m_main.MailMerge().Fields().Add(m_sel->Range(), name); }

    // Writes the data source as the module does: create, open, fill, save, close.
    void FillDataSource(const QString& header, const std::vector<QStringList>& records)
    {
        m_main.MailMerge().CreateDataSource(Path(QStringLiteral("DataDocADMIN.doc")), header);
        TWordDocument source = m_app.Documents().Open(Path(QStringLiteral("DataDocADMIN.doc")));
        TWordTable table = source.Tables().Item(1);
        for (size_t r = 0; r < records.size(); ++r) {
            if (r > 0)
                table.Rows().Add();
            for (qsizetype c = 0; c < records[r].size(); ++c)
                table.Cell(int(r) + 2, int(c) + 1).Range().InsertAfter(records[r][c]);
        }
        source.Save();
        source.Close(false);
    }

    TWordDocument m_main;
    std::unique_ptr<TWordSelection> m_sel;
};

TEST_F(MergeTest, FirstTypedTextReplacesTheSelectedBody)
{
    m_sel->TypeText(QStringLiteral("Primera"));
    m_sel->TypeParagraph();
    m_sel->TypeText(QStringLiteral("Segunda\rTercera "));
    Field(QStringLiteral("NomEmple"));
    EXPECT_EQ(m_main.Tables().Count(), 0);
    const SavedPackage saved = SaveAndRead(m_main);
    pugi::xml_document xml;
    pugi::xml_node body = saved.Xml("word/document.xml", xml).child("w:body");
    EXPECT_EQ(BodyParagraphs(body), (QStringList{"Primera", "Segunda", "Tercera «NomEmple»"}));
    EXPECT_FALSE(body.child("w:tbl"));
    EXPECT_NE(std::string(body.select_node(".//w:instrText").node().text().get()).find("MERGEFIELD NomEmple"), std::string::npos);
}

TEST_F(MergeTest, DataSourceHasHeaderRowAndRecords)
{
    FillDataSource(QStringLiteral("NomEmple,CodEmple,cons"),
                   {{QStringLiteral("ANA"), QStringLiteral("79.123.456"), QStringLiteral("25")},
                    {QStringLiteral("LUIS"), QString(), QStringLiteral("26")}});
    const SavedPackage saved(Path(QStringLiteral("DataDocADMIN.doc")));
    pugi::xml_document xml;
    const auto rows = All(saved.Xml("word/document.xml", xml).child("w:body"), "w:tbl/w:tr");
    ASSERT_EQ(rows.size(), 3u);
    const QStringList expected[] = {{"NomEmple", "CodEmple", "cons"}, {"ANA", "79.123.456", "25"}, {"LUIS", "", "26"}};
    for (size_t r = 0; r < 3; ++r) {
        QStringList cells;
        for (pugi::xml_node tc : All(rows[r], "w:tc"))
            cells << TextOf(tc);
        EXPECT_EQ(cells, expected[r]) << r;
    }
}

TEST_F(MergeTest, ExecuteWritesOneCopyPerRecord)
{
    m_sel->TypeParagraph();
    m_sel->TypeText(QStringLiteral("RESOLUCIÓN Nº "));
    Field(QStringLiteral("cons"));
    m_sel->TypeText(QStringLiteral("\r"));
    TWordTable table = m_main.Tables().Add(m_sel->Range(), 2, 2);
    table.Columns().Item(1).SetWidth(330, 0);
    m_main.MailMerge().Fields().Add(table.Cell(1, 1).Range(), QStringLiteral("con1"));
    m_main.MailMerge().Fields().Add(table.Cell(1, 2).Range(), QStringLiteral("bas1"));
    table.Cell(2, 1).Range().Text(QStringLiteral("Total Cesantía "));
    m_main.MailMerge().Fields().Add(table.Cell(2, 2).Range(), QStringLiteral("con14"));  // no such column
    m_sel->TypeParagraph();
    Field(QStringLiteral("NomEmple"));
    m_sel->TypeParagraph();

    const std::vector<QStringList> records = {
        {"ANA & CÍA", "25", "Sueldo Básico", "$ 1.000,00"},
        {"LUIS <B>", "26", "Prima", "$ 20,00"},
        {"MARÍA\r\nJOSÉ", "27", "", ""}};
    FillDataSource(QStringLiteral("NomEmple,cons,con1,bas1"), records);
    m_main.MailMerge().Destination(TWordMailMerge::wdSendToNewDocument);
    m_main.MailMerge().Execute(false);
    TWordDocument merged = m_app.ActiveDocument();
    ASSERT_NE(merged.Name(), m_main.Name());
    EXPECT_THROW(merged.Paragraphs().Last(), EOleException);

    const SavedPackage saved = SaveAndRead(merged, QStringLiteral("combinado.docx"));
    pugi::xml_document xml;
    pugi::xml_node body = saved.Xml("word/document.xml", xml).child("w:body");
    const auto tables = All(body, "w:tbl");
    ASSERT_EQ(tables.size(), records.size());
    const QStringList names = {"ANA & CÍA", "LUIS <B>", "MARÍA\vJOSÉ"};
    const QStringList paras = BodyParagraphs(body);
    for (size_t r = 0; r < records.size(); ++r) {
        EXPECT_TRUE(paras.contains(QStringLiteral("RESOLUCIÓN Nº ") + records[r][1])) << r;
        EXPECT_TRUE(paras.contains(names[int(r)])) << r;
        const auto cells = All(tables[r], "w:tr/w:tc");
        ASSERT_EQ(cells.size(), 4u);
        EXPECT_EQ(TextOf(cells[0]), records[r][2]);
        EXPECT_EQ(TextOf(cells[1]), records[r][3]);
        EXPECT_EQ(TextOf(cells[2]), QStringLiteral("Total Cesantía "));
        EXPECT_EQ(TextOf(cells[3]), QString()) << "a field without a column merges empty";
        EXPECT_EQ(cells[0].child("w:tcPr").child("w:tcW").attribute("w:w").as_int(), 6600);
    }
    // Each copy but the last ends with a section break; the body keeps its own.
    EXPECT_EQ(All(body, "w:p/w:pPr/w:sectPr").size(), records.size() - 1);
    EXPECT_TRUE(body.last_child().name() == std::string("w:sectPr"));
    EXPECT_TRUE(All(body, ".//w:instrText").empty()) << "merge fields are replaced by their values";
}

TEST_F(MergeTest, ExecuteNeedsADataSourceWithRecords)
{
    EXPECT_THROW(m_main.MailMerge().Execute(false), EOleException);
    m_main.MailMerge().CreateDataSource(Path(QStringLiteral("vacio.doc")), QStringLiteral("a,b"));
    TWordDocument source = m_app.Documents().Open(Path(QStringLiteral("vacio.doc")));
    source.Close(false);
    // Word's own data source holds one empty record; the merge makes one copy of it.
    m_main.MailMerge().Execute(false);
    EXPECT_EQ(m_app.Documents().Count(), 2);
    EXPECT_THROW(m_main.MailMerge().CreateDataSource(Path(QStringLiteral("no/existe/x.doc")), QStringLiteral("a")), EOleException);
}

}  // namespace
