// Appending at the last paragraph, font sizes carried forward and the
// whole-document font, read back from the saved package.
#include "DocxFixture.h"

namespace {

// The expected list includes the empty paragraph left at the end when the last text ends with a
// return.
struct AppendCase {
    const char* name;
    std::vector<QString> appends;  // applied in order to the last paragraph
    QStringList expected;          // body paragraphs after the template's "Intro"
};

class AppendTest : public WordTest, public ::testing::WithParamInterface<AppendCase> {};

// Setting the text of the last paragraph replaces what it holds, and each return in the text ends
// a paragraph and opens a new last one. Appending therefore works only while the last paragraph is
// empty.
TEST_P(AppendTest, ReplacesTheLastParagraph)
{
    TWordDocument doc = NewDocument(WithBody(Para("Intro") + "<w:p/>"));
    for (const QString& text : GetParam().appends)
        doc.Paragraphs().Last().Range().Text(text);
    SavedPackage saved = SaveAndRead(doc);
    pugi::xml_document xml;
    const QStringList paras = BodyParagraphs(saved.Xml("word/document.xml", xml).child("w:body"));
    EXPECT_EQ(paras, QStringList{QStringLiteral("Intro")} + GetParam().expected);
}

// For "X" then "Y\r", X stays in the last paragraph and is replaced by Y, whose return adds an
// empty one. For "A\r", "B\r", "\r\r", each text finds an empty paragraph, and the two final
// returns leave three empty ones. The case names become test names, so they may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Conventions, AppendTest,
    ::testing::Values(
        AppendCase{"EndingReturnLeavesEmptyLast", {"A\r"}, {"A", ""}},
        AppendCase{"EachReturnEndsAParagraph", {"A\rB\r"}, {"A", "B", ""}},
        AppendCase{"LeadingReturnGivesEmptyParagraph", {"\rX\r"}, {"", "X", ""}},
        AppendCase{"NoFinalReturnStaysLast", {"X"}, {"X"}},
        AppendCase{"NextAppendReplacesUnendedText", {"X", "Y\r"}, {"Y", ""}},
        AppendCase{"AppendsFollowEachOther", {"A\r", "B\r", "\r\r"}, {"A", "B", "", "", ""}},
        AppendCase{"LineFeedBreaksTheLine", {"L1\nL2\r"}, {"L1\vL2", ""}},
        AppendCase{"CrLfIsOneParagraphEnd", {"W\r\nZ\r"}, {"W", "Z", ""}},
        AppendCase{"BlanksAndAccentsKept", {"  Resolución Nº 5  \r"}, {"  Resolución Nº 5  ", ""}},
        AppendCase{"MarkupCharactersEscaped", {"a < b & c > \"d\"\r"}, {"a < b & c > \"d\"", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WordTest, LastParagraphTextReadsBackWithItsMark)
{
    TWordDocument doc = NewDocument(WithBody(Para("Intro") + "<w:p/>"));
    doc.Paragraphs().Last().Range().Text(QStringLiteral("Fin"));
    // The text was set without a return, yet reading it back includes the paragraph's own mark.
    // The mark is not an additional paragraph, so the count stays at 2.
    EXPECT_EQ(doc.Paragraphs().Last().Range().Text(), QStringLiteral("Fin\r"));
    EXPECT_EQ(doc.Paragraphs().Count(), 2);
}

TEST_F(WordTest, SizeCarriesIntoAppendedTextAndTables)
{
    TWordDocument doc = NewDocument();
    // The size is set on the last paragraph while it is still empty, and text written there later
    // has to take it over.
    const auto size = [&](int n) { doc.Range().Paragraphs().Last().Range().Font().Size(n); };
    const auto append = [&](const char* t) { doc.Paragraphs().Last().Range().Text(QString::fromUtf8(t)); };
    size(9);
    append("nueve\rtambién nueve\r");
    size(11);
    append("once\r");
    // The table is placed at the last paragraph and its cells take over that paragraph's size of
    // 11. The next append goes to the paragraph below the table.
    doc.Tables().Add(doc.Paragraphs().Last().Range(), 1, 2).Cell(1, 1).Range().Text(QStringLiteral("celda"));
    size(8);
    append("ocho");

    SavedPackage saved = SaveAndRead(doc);
    pugi::xml_document xml;
    pugi::xml_node body = saved.Xml("word/document.xml", xml).child("w:body");
    const std::map<QString, double> expected = {
        {"nueve", 9}, {"también nueve", 9}, {"once", 11}, {"celda", 11}, {"ocho", 8}};
    // Only paragraphs with a run are looked at, which leaves out the empty cell and any empty
    // paragraph. The search covers the whole depth of the body, so the cell's text is included.
    for (pugi::xml_node p : All(body, ".//w:p[w:r]")) {
        // Checked first because at() throws on a text that is not in the map.
        ASSERT_TRUE(expected.count(TextOf(p))) << TextOf(p).toStdString();
        EXPECT_EQ(SizeOf(p), expected.at(TextOf(p))) << TextOf(p).toStdString();
    }
    // Together with the loop this shows that no text is missing: a lost paragraph would otherwise
    // just not be visited.
    EXPECT_EQ(All(body, ".//w:p[w:r]").size(), expected.size());
}

TEST_F(WordTest, DocumentFontReachesTemplateTextAndLaterText)
{
    // The template's run names its font through the theme and is bold, so the change must drop the
    // theme attributes and still keep the order of the properties.
    TWordDocument doc = NewDocument(WithBody(
        "<w:p><w:r><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\" w:hAnsiTheme=\"minorHAnsi\"/><w:b/></w:rPr>"
        "<w:t>Plantilla</w:t></w:r></w:p><w:p/>"));
    doc.Range().Font().Name(QStringLiteral("Arial"));
    // Written after the font was set, this text shows that the font also applies to what is added
    // later.
    doc.Paragraphs().Last().Range().Text(QStringLiteral("Nuevo\r"));

    SavedPackage saved = SaveAndRead(doc);
    pugi::xml_document xml;
    pugi::xml_node body = saved.Xml("word/document.xml", xml).child("w:body");
    const auto runs = All(body, ".//w:r");
    // One run from the template and one from the appended text, both held to the same checks.
    ASSERT_EQ(runs.size(), 2u);
    for (pugi::xml_node r : runs) {
        pugi::xml_node fonts = r.child("w:rPr").child("w:rFonts");
        EXPECT_STREQ(fonts.attribute("w:ascii").value(), "Arial") << TextOf(r).toStdString();
        EXPECT_STREQ(fonts.attribute("w:hAnsi").value(), "Arial");
        EXPECT_FALSE(fonts.attribute("w:asciiTheme")) << "a theme font would win over Arial";
        // rFonts comes before b in the schema's order.
        EXPECT_STREQ(r.child("w:rPr").first_child().name(), "w:rFonts");
    }
}

}  // namespace
