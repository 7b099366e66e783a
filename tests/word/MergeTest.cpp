// Typing at the selection, merge fields, the data source and the merge into
// one new document, read back from the saved packages.
#include "DocxFixture.h"

#include "WordError.h"

#include <QImage>
#include <set>
#include <sstream>

namespace {

// Starts each test with a document whose whole body is selected, so that the first typing replaces
// it. Tests type through the selection, fill a data source file with FillDataSource, run the
// merge, and read the result from the active document.
class MergeTest : public WordTest {
protected:
    void SetUp() override
    {
        TemplateSpec spec;
        // Text, a table and a last paragraph, so that replacing the body has to remove more than
        // plain paragraphs.
        spec.body = Para("Texto de la plantilla") + "<w:tbl><w:tr><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p/>";
        m_main = NewDocument(spec);
        m_main.Select();
        // Taken after Select, so it covers the body of the document just made. It is held by
        // pointer because it can be created only then, and a test that changes the main document
        // needs a new one.
        m_sel = std::make_unique<TWordSelection>(m_app.Selection());
    }
    void Field(const QString& name) { m_main.MailMerge().Fields().Add(m_sel->Range(), name); }

    // Writes the data source as the module does: create, open, fill, save, close.
    void FillDataSource(const QString& header, const std::vector<QStringList>& records)
    {
        // This also attaches the source to the main document, so Execute later reads the file that
        // is filled and saved here.
        m_main.MailMerge().CreateDataSource(Path(QStringLiteral("DataDocADMIN.doc")), header);
        TWordDocument source = m_app.Documents().Open(Path(QStringLiteral("DataDocADMIN.doc")));
        TWordTable table = source.Tables().Item(1);
        for (size_t r = 0; r < records.size(); ++r) {
            // The new source already has one empty record row, which takes the first record; only
            // later records need a row added.
            if (r > 0)
                table.Rows().Add();
            // Rows and columns count from 1 and row 1 is the header, so the first value of the
            // first record goes to Cell(2, 1).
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
    // A carriage return inside typed text ends the paragraph just as TypeParagraph does, so this
    // call fills the second paragraph and starts the third.
    m_sel->TypeText(QStringLiteral("Segunda\rTercera "));
    Field(QStringLiteral("NomEmple"));
    // The template's table was part of the selection and went with the first typed text.
    EXPECT_EQ(m_main.Tables().Count(), 0);
    const SavedPackage saved = SaveAndRead(m_main);
    pugi::xml_document xml;
    pugi::xml_node body = saved.Xml("word/document.xml", xml).child("w:body");
    EXPECT_EQ(BodyParagraphs(body), (QStringList{"Primera", "Segunda", "Tercera «NomEmple»"}));
    EXPECT_FALSE(body.child("w:tbl"));
    // The field shows its name in guillemets, but the merge works from the instruction, so that is
    // checked too.
    EXPECT_NE(std::string(body.select_node(".//w:instrText").node().text().get()).find("MERGEFIELD NomEmple"), std::string::npos);
}

TEST_F(MergeTest, DataSourceHasHeaderRowAndRecords)
{
    // The empty value in the second record must still have its cell, or the values after it would
    // move one column to the left.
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
    // The selected body gives way to a bare paragraph mark, so the heading starts in the second
    // paragraph.
    m_sel->TypeParagraph();
    m_sel->TypeText(QStringLiteral("RESOLUCIÓN Nº "));
    Field(QStringLiteral("cons"));
    m_sel->TypeText(QStringLiteral("\r"));
    TWordTable table = m_main.Tables().Add(m_sel->Range(), 2, 2);
    // Widths are given in points and stored in twentieths of a point: 330 becomes the 6600 checked
    // below.
    table.Columns().Item(1).SetWidth(330, 0);
    m_main.MailMerge().Fields().Add(table.Cell(1, 1).Range(), QStringLiteral("con1"));
    m_main.MailMerge().Fields().Add(table.Cell(1, 2).Range(), QStringLiteral("bas1"));
    table.Cell(2, 1).Range().Text(QStringLiteral("Total Cesantía "));
    m_main.MailMerge().Fields().Add(table.Cell(2, 2).Range(), QStringLiteral("con14"));  // no such column
    // The selection now stands after the table, so the name goes below it and not into a cell.
    m_sel->TypeParagraph();
    Field(QStringLiteral("NomEmple"));
    m_sel->TypeParagraph();

    // The values hold characters that XML must escape, a line end and empty texts. The "\r\n" is
    // to come out as one line break, which TextOf shows as "\v", not as a new paragraph.
    const std::vector<QStringList> records = {
        {"ANA & CÍA", "25", "Sueldo Básico", "$ 1.000,00"},
        {"LUIS <B>", "26", "Prima", "$ 20,00"},
        {"MARÍA\r\nJOSÉ", "27", "", ""}};
    FillDataSource(QStringLiteral("NomEmple,cons,con1,bas1"), records);
    m_main.MailMerge().Destination(TWordMailMerge::wdSendToNewDocument);
    m_main.MailMerge().Execute(false);
    // Execute returns nothing to hold on to; the new document is reached as the active one.
    TWordDocument merged = m_app.ActiveDocument();
    ASSERT_NE(merged.Name(), m_main.Name());
    // A merged document can be saved and closed here, but asking for its paragraphs throws.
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
        // The cells come row by row: 0 and 1 are the merged pair of the first row, 2 is the fixed
        // text and 3 the field without a column.
        ASSERT_EQ(cells.size(), 4u);
        EXPECT_EQ(TextOf(cells[0]), records[r][2]);
        EXPECT_EQ(TextOf(cells[1]), records[r][3]);
        EXPECT_EQ(TextOf(cells[2]), QStringLiteral("Total Cesantía "));
        EXPECT_EQ(TextOf(cells[3]), QString()) << "a field without a column merges empty";
        EXPECT_EQ(cells[0].child("w:tcPr").child("w:tcW").attribute("w:w").as_int(), 6600);
    }
    // Each copy but the last ends with a section break; the body keeps its own.
    EXPECT_EQ(All(body, "w:p/w:pPr/w:sectPr").size(), records.size() - 1);
    // The section properties of the body must be its last child, after the content of the last
    // copy.
    EXPECT_TRUE(body.last_child().name() == std::string("w:sectPr"));
    EXPECT_TRUE(All(body, ".//w:instrText").empty()) << "merge fields are replaced by their values";
}

// The template's footer stays in the typed copy, and every copy of the merge
// is a section that shows it and numbers its pages from 1, as a merge to a
// new document makes them. Without a header or footer the section stays as
// the template has it.
TEST_F(MergeTest, EveryCopyKeepsTheFooterAndNumbersItsPagesFromOne)
{
    // The expected numbering is compared as raw XML, so the order of the attributes counts. A
    // format survives and only the start changes, as from 5 to 1, and only where there is a
    // footer.
    const struct {
        const char* name;
        std::string footer;
        std::string numbering;  // the template's
        const char* merged;     // every copy's; empty: none
    } cases[] = {
        {"footer", Para("Página"), "", "<w:pgNumType w:start=\"1\"/>"},
        {"footer, own numbering", Para("Página"), "<w:pgNumType w:fmt=\"lowerRoman\" w:start=\"5\"/>",
         "<w:pgNumType w:fmt=\"lowerRoman\" w:start=\"1\"/>"},
        {"footer, numbering from the previous section", Para("Página"), "<w:pgNumType w:fmt=\"decimal\"/>",
         "<w:pgNumType w:fmt=\"decimal\" w:start=\"1\"/>"},
        {"no footer", "", "", ""},
        {"no footer, own numbering", "", "<w:pgNumType w:start=\"5\"/>", "<w:pgNumType w:start=\"5\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemplateSpec spec;
        spec.footer = c.footer;
        spec.pageNumbering = c.numbering;
        m_main = NewDocument(spec);
        m_main.Select();
        // The selection from SetUp belongs to the earlier document, so every round needs one taken
        // from its own.
        m_sel = std::make_unique<TWordSelection>(m_app.Selection());
        m_sel->TypeText(QStringLiteral("RESOLUCIÓN Nº "));
        Field(QStringLiteral("cons"));
        m_sel->TypeParagraph();

        // Read before the merge, so that the footer of the merged package can be compared with
        // what the main document itself saves.
        const SavedPackage typed = SaveAndRead(m_main, QStringLiteral("copia.docx"));
        pugi::xml_document typedXml;
        const pugi::xml_node typedSect = typed.Xml("word/document.xml", typedXml).child("w:body").child("w:sectPr");
        EXPECT_EQ(typed.Has("word/footer1.xml"), !c.footer.empty());
        EXPECT_EQ(bool(typedSect.child("w:footerReference")), !c.footer.empty());

        FillDataSource(QStringLiteral("cons"), {{QStringLiteral("25")}, {QStringLiteral("26")}, {QStringLiteral("27")}});
        m_main.MailMerge().Execute(false);
        const SavedPackage merged = SaveAndRead(m_app.ActiveDocument(), QStringLiteral("combinado.docx"));
        // Closed in each round, so that merged documents do not pile up in the application while
        // the loop runs.
        m_app.ActiveDocument().Close(false);
        pugi::xml_document xml;
        const pugi::xml_node body = merged.Xml("word/document.xml", xml).child("w:body");
        // A section that is not the last keeps its properties in its final paragraph, and the last
        // one in the body. Three records therefore give two here and one more from the line below.
        std::vector<pugi::xml_node> sections = All(body, "w:p/w:pPr/w:sectPr");
        sections.push_back(body.child("w:sectPr"));
        ASSERT_EQ(sections.size(), 3u);
        EXPECT_EQ(BodyParagraphs(body).filter(QStringLiteral("RESOLUCIÓN")),
                  (QStringList{"RESOLUCIÓN Nº 25", "RESOLUCIÓN Nº 26", "RESOLUCIÓN Nº 27"}));
        for (pugi::xml_node sect : sections) {
            // A missing reference reads as an empty string, so one comparison covers both cases.
            // "rId2" is the id WriteTemplate gives the footer.
            EXPECT_STREQ(sect.child("w:footerReference").attribute("r:id").value(), c.footer.empty() ? "" : "rId2");
            std::ostringstream numbering;
            if (pugi::xml_node n = sect.child("w:pgNumType")) {
                n.print(numbering, "", pugi::format_raw);
                // The schema fixes the order inside w:sectPr, and page numbering placed elsewhere
                // would make the section invalid.
                EXPECT_STREQ(n.previous_sibling().name(), "w:pgMar") << "in its place among the section's properties";
            }
            EXPECT_EQ(numbering.str(), c.merged);
        }
        // Compared byte by byte: the merge must carry the footer part over unchanged.
        if (!c.footer.empty())
            EXPECT_EQ(merged.parts.at("word/footer1.xml"), typed.parts.at("word/footer1.xml"));
    }
}

TEST_F(MergeTest, FieldsOfTheTemplateNameTheirColumnQuotedOrPlain)
{
    TemplateSpec spec;
    // One field has a quoted name and a format switch, the other a plain name with extra blanks
    // around it. The cached "x" and "y" must give way to the record's values.
    spec.body = "<w:p>" + ComplexDocVar("MERGEFIELD \"NomEmple\" \\* MERGEFORMAT", "x") + "</w:p>"
        "<w:p>" + SimpleDocVar(" MERGEFIELD  cons ", "y") + "</w:p><w:p/>";
    TWordDocument plantilla = NewDocument(spec);
    plantilla.MailMerge().CreateDataSource(Path(QStringLiteral("DataDocADMIN.doc")), QStringLiteral("NomEmple,cons"));
    TWordDocument source = m_app.Documents().Open(Path(QStringLiteral("DataDocADMIN.doc")));
    // The values go straight into the empty record row that a new source has, so no row is added.
    source.Tables().Item(1).Cell(2, 1).Range().InsertAfter(QStringLiteral("ANA"));
    source.Tables().Item(1).Cell(2, 2).Range().InsertAfter(QStringLiteral("25"));
    source.Save();
    source.Close(false);
    plantilla.MailMerge().Destination(TWordMailMerge::wdSendToNewDocument);
    plantilla.MailMerge().Execute(false);
    const SavedPackage saved = SaveAndRead(m_app.ActiveDocument(), QStringLiteral("plantilla.docx"));
    pugi::xml_document xml;
    const QStringList paras = BodyParagraphs(saved.Xml("word/document.xml", xml).child("w:body"));
    // On failure the message lists every paragraph found, which shows whether the cached text or
    // nothing at all came out.
    EXPECT_TRUE(paras.contains(QStringLiteral("ANA"))) << paras.join('|').toStdString();
    EXPECT_TRUE(paras.contains(QStringLiteral("25"))) << paras.join('|').toStdString();
}

TEST_F(MergeTest, ExecuteNeedsADataSourceWithRecords)
{
    // No data source has been attached yet, so there is nothing to merge.
    EXPECT_THROW(m_main.MailMerge().Execute(false), EOleException);
    m_main.MailMerge().CreateDataSource(Path(QStringLiteral("vacio.doc")), QStringLiteral("a,b"));
    TWordDocument source = m_app.Documents().Open(Path(QStringLiteral("vacio.doc")));
    source.Close(false);
    // Word's own data source holds one empty record; the merge makes one copy of it.
    m_main.MailMerge().Execute(false);
    // The main document and the merged one; the source was closed above.
    EXPECT_EQ(m_app.Documents().Count(), 2);
    // The folder of this path does not exist, so the file cannot be created.
    EXPECT_THROW(m_main.MailMerge().CreateDataSource(Path(QStringLiteral("no/existe/x.doc")), QStringLiteral("a")), EOleException);
}

}  // namespace

namespace {

// The typed main document of the year-end merge: tables at the selection
// with one paragraph mark between them, the signature table at the last
// paragraph with its picture, merged into copies whose drawings stay unique.
TEST_F(MergeTest, TypedTablesStaySeparateAndPicturesStayUnique)
{
    m_sel->TypeText(QStringLiteral("Coeficiente:                "));
    Field(QStringLiteral("coef"));
    m_sel->TypeParagraph();
    m_sel->TypeParagraph();
    // The row counts differ, so the check of the first table's rows would notice if a neighbour
    // had been joined to it.
    const int rows[] = {3, 2, 2};
    for (int t = 0; t < 3; ++t) {
        TWordTable table = m_main.Tables().Add(m_sel->Range(), rows[t], 2);
        table.Columns().Item(1).SetWidth(330, 0);
        table.Columns().Item(2).SetWidth(90, 0);
        // Puts the paragraph mark after the table just made. Word treats tables with no paragraph
        // between them as one.
        m_sel->TypeParagraph();
    }
    m_sel->TypeText(QStringLiteral("Dada en Bogotá"));
    m_sel->TypeParagraph();
    // Placed by the last paragraph and not by the selection, so both ways of naming a position are
    // used on one document.
    TWordTable signature = m_main.Tables().Add(m_main.Paragraphs().Last().Range(), 1, 3);
    EXPECT_EQ(m_main.Tables().Count(), 4);
    EXPECT_EQ(m_main.Tables().Item(1).Rows().Count(), 3);
    EXPECT_EQ(m_main.Tables().Item(4).Columns().Count(), 3);
    // A real PNG is written, as AddPicture is given a file path and not image data.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::black);
    ASSERT_TRUE(image.save(Path(QStringLiteral("firma.png"))));
    m_main.InlineShapes().AddPicture(Path(QStringLiteral("firma.png")), false, true, signature.Cell(1, 2).Range());
    // The selection is still usable after a table and a picture were added through other objects.
    m_sel->TypeText(QStringLiteral("__________________________________________"));

    FillDataSource(QStringLiteral("coef"), {{"1"}, {"0,5"}, {"0,98611111111111"}});
    m_main.MailMerge().Execute(false);
    const SavedPackage saved = SaveAndRead(m_app.ActiveDocument(), QStringLiteral("firmas.docx"));
    pugi::xml_document xml;
    pugi::xml_node body = saved.Xml("word/document.xml", xml).child("w:body");
    // Four tables in the main document times three records.
    EXPECT_EQ(All(body, "w:tbl").size(), 12u);
    std::set<std::string> ids;
    // The set drops repeated ids, so copies that shared the id of the original picture would leave
    // one entry instead of three.
    for (pugi::xml_node docPr : All(body, ".//wp:docPr"))
        ids.insert(docPr.attribute("id").value());
    EXPECT_EQ(ids.size(), 3u) << "one picture per copy, each with its own id";
    const QStringList paras = BodyParagraphs(body);
    for (const char* coef : {"1", "0,5", "0,98611111111111"})
        EXPECT_TRUE(paras.contains(QStringLiteral("Coeficiente:                ") + QString::fromLatin1(coef))) << coef;
    EXPECT_TRUE(saved.Has("word/media/vnmimage1.png"));
}

}  // namespace

namespace {

// A data source is read as a stream, without the bounds of a whole package,
// so one that inflates far beyond any document (a zip bomb) is refused.
// What a run or paragraph mark shows: the document's defaults, under its
// character style's properties, under its own; by element name.
std::map<std::string, std::string> Resolved(pugi::xml_node rPr, pugi::xml_node styles)
{
    // Blocks are applied from the weakest to the strongest, and a later one overwrites an element
    // of the same name. A size of 18 on a run therefore replaces the default 22 while the default
    // font stays.
    std::map<std::string, std::string> props;
    const auto take = [&props](pugi::xml_node block) {
        for (pugi::xml_node c : block.children())
            if (std::string(c.name()) != "w:rStyle") {
                // The whole element is kept as text, so two properties are equal only if their
                // attributes and values match. The style reference itself is left out, because the
                // merge is free to move properties into a style.
                std::ostringstream xml;
                c.print(xml, "", pugi::format_raw);
                props[c.name()] = xml.str();
            }
    };
    take(styles.child("w:docDefaults").child("w:rPrDefault").child("w:rPr"));
    const std::string style = rPr.child("w:rStyle").attribute("w:val").value();
    // Without the test for an empty name, a run with no style would match a style that has no id.
    for (pugi::xml_node s : styles.children("w:style"))
        if (!style.empty() && style == s.attribute("w:styleId").value())
            take(s.child("w:rPr"));
    // A run or mark without properties gives an empty node here, which adds nothing and leaves the
    // defaults.
    take(rPr);
    return props;
}

// The run properties every copy repeats become character styles (a
// paragraph mark that repeats the defaults loses them), so that copies are
// small; every run and mark still shows what the main document gave it.
TEST_F(MergeTest, RepeatedRunPropertiesBecomeStylesThatShowTheSame)
{
    const std::string arial = "<w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\" w:cs=\"Arial\"/>";
    // Sizes are in half points: 22 is 11 points, the same as the defaults below, and 18 is 9
    // points. Extra properties go in front of the font.
    const auto props = [&arial](int halfPoints, const std::string& more = "") {
        return "<w:rPr>" + more + arial + "<w:sz w:val=\"" + std::to_string(halfPoints) + "\"/><w:szCs w:val=\""
            + std::to_string(halfPoints) + "\"/></w:rPr>";
    };
    const auto run = [](const std::string& rPr, const std::string& text) {
        return "<w:r>" + rPr + "<w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
    };
    const auto field = [](const std::string& rPr, const std::string& name) {
        return "<w:fldSimple w:instr=\" MERGEFIELD " + name + " \"><w:r>" + rPr + "<w:t>«" + name + "»</w:t></w:r></w:fldSimple>";
    };
    TemplateSpec spec;
    // These defaults equal props(22) on purpose, so the first paragraph of the body repeats them
    // in full on its runs and its mark.
    spec.styles = "<w:docDefaults><w:rPrDefault><w:rPr>" + arial + "<w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/>"
                  "</w:rPr></w:rPrDefault></w:docDefaults>"
                  "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>";
    // Three paragraphs for three cases: properties equal to the defaults, properties that differ
    // from them and repeat, some with bold, and a red run whose properties occur once in the main
    // document.
    spec.body = "<w:p><w:pPr><w:jc w:val=\"both\"/>" + props(22) + "</w:pPr>" + run(props(22), "Que ")
        + field(props(22), "NomEmple") + run(props(22), " tiene derecho") + "</w:p>"
        + "<w:p><w:pPr>" + props(18) + "</w:pPr>" + run(props(18, "<w:b/>"), "Días: ") + field(props(18), "dial")
        + run(props(18), " laborados") + run(props(18, "<w:b/>"), " de ") + run(props(18, "<w:b/>"), "360") + "</w:p>"
        + "<w:p>" + run("<w:rPr><w:color w:val=\"FF0000\"/><w:sz w:val=\"16\"/></w:rPr>", "única") + "</w:p>";
    m_main = NewDocument(spec);
    FillDataSource(QStringLiteral("NomEmple,dial"), {{QStringLiteral("ANA"), QStringLiteral("360")},
                                                     {QStringLiteral("LUIS"), QStringLiteral("355")}});
    m_main.MailMerge().Destination(TWordMailMerge::wdSendToNewDocument);
    m_main.MailMerge().Execute(false);
    const SavedPackage saved = SaveAndRead(m_app.ActiveDocument(), QStringLiteral("combinado.docx"));
    pugi::xml_document mergedXml, stylesXml, mainXml, mainStylesXml;
    const pugi::xml_node body = saved.Xml("word/document.xml", mergedXml).child("w:body");
    const pugi::xml_node styles = saved.Xml("word/styles.xml", stylesXml);
    // The main document is saved too, so both sides of the comparison are read from packages in
    // the same way.
    const SavedPackage main = SaveAndRead(m_main, QStringLiteral("principal.docx"));
    const pugi::xml_node mainBody = main.Xml("word/document.xml", mainXml).child("w:body");
    const pugi::xml_node mainStyles = main.Xml("word/styles.xml", mainStylesXml);

    const auto mainParas = All(mainBody, "w:p");
    const auto paras = All(body, "w:p");
    // Two records give two copies of each paragraph; the section break sits in a paragraph's
    // properties and adds none.
    ASSERT_EQ(paras.size(), 2 * mainParas.size());
    for (size_t p = 0; p < paras.size(); ++p) {
        // The copies follow one another, so with three paragraphs per copy, paragraph 4 is
        // compared with main paragraph 1, counting from 0.
        const pugi::xml_node mainPara = mainParas[p % mainParas.size()];
        SCOPED_TRACE("paragraph " + std::to_string(p));
        EXPECT_EQ(Resolved(paras[p].child("w:pPr").child("w:rPr"), styles),
                  Resolved(mainPara.child("w:pPr").child("w:rPr"), mainStyles));
        const auto runs = All(paras[p], ".//w:r");
        const auto mainRuns = All(mainPara, ".//w:r");
        // Each field has one run in the main document and must leave one in the copy, so that runs
        // can be compared by position.
        ASSERT_EQ(runs.size(), mainRuns.size());
        for (size_t r = 0; r < runs.size(); ++r)
            EXPECT_EQ(Resolved(runs[r].child("w:rPr"), styles), Resolved(mainRuns[r].child("w:rPr"), mainStyles)) << r;
    }
    // The second paragraph of the second copy, which shows that the value comes from that copy's
    // own record.
    EXPECT_EQ(TextOf(paras[4]), QStringLiteral("Días: 355 laborados de 360"));
    // Only the run whose properties occur once keeps them; the mark of the defaults has none.
    EXPECT_EQ(All(body, ".//w:r/w:rPr/w:sz").size(), 2u);
    // One such mark in each of the two copies. The first paragraph's mark matched the defaults and
    // the third never had properties.
    EXPECT_EQ(All(body, ".//w:pPr/w:rPr").size(), 2u) << "the 9-point marks keep theirs";
    // Three bold runs in the second paragraph, "Días: ", " de " and "360", times two copies.
    EXPECT_EQ(All(body, ".//w:r/w:rPr/w:b").size(), 6u) << "bold stays on the runs";
}

TEST_F(MergeTest, DataSourceInflatingBeyondAnyDocumentIsRefused)
{
    Field(QStringLiteral("NomEmple"));
    // A header row and one record, which is the layout CreateDataSource and FillDataSource leave
    // behind.
    const std::string table = "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>NomEmple</w:t></w:r></w:p></w:tc></w:tr>"
                              "<w:tr><w:tc><w:p><w:r><w:t>ANA</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
    struct Case { const char* what; size_t padding; bool merges; };
    // The padding is the only difference between the cases, so a refusal can come only from the
    // size. A run of blanks deflates to very little, so the file on disk stays small.
    const Case cases[] = {{"an ordinary data source", 0, true}, {"eight megabytes of blanks", 8u << 20, false}};
    for (const Case& c : cases) {
        m_main.MailMerge().CreateDataSource(Path(QStringLiteral("DataDocADMIN.doc")), QStringLiteral("NomEmple"));
        // Overwrites the file just created under the same path: the document stays attached to it,
        // and Execute meets the replaced content.
        WriteTemplate(Path(QStringLiteral("DataDocADMIN.doc")), WithBody(table + "<w:p><w:r><w:t xml:space=\"preserve\">"
                                                                          + std::string(c.padding, ' ') + "</w:t></w:r></w:p>"));
        const int before = m_app.Documents().Count();
        if (c.merges) {
            m_main.MailMerge().Execute(false);
            // Shows that the hand-made package is a valid source, without which the refusal in the
            // other case would prove nothing.
            EXPECT_EQ(m_app.Documents().Count(), before + 1) << c.what;
            continue;
        }
        // Caught by hand because the message matters as well: the error must be the one about
        // opening the source, not just any failure of the merge.
        try {
            m_main.MailMerge().Execute(false);
            ADD_FAILURE() << c.what;
        } catch (const EOleException& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("No se pudo abrir el origen de datos"))) << c.what;
        }
        // A refused merge must not leave a half-made document open in the application.
        EXPECT_EQ(m_app.Documents().Count(), before) << c.what;
    }
}

}  // namespace
