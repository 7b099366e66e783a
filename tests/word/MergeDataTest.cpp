// Reading a data source's records from its main part as another word
// processor may have written it: only the columns asked for are kept, each
// value comes out as it stands inside the w:t of a merged copy, and a part
// read in pieces gives what the whole part gives.
#include "MergeData.h"

#include <gtest/gtest.h>

namespace {

// The properties come before the content, so a scan has to pass over w:tcPr before it meets any
// text. The content is inserted as it stands, which lets a case pass no paragraph at all, several
// of them, or a nested table.
std::string Cell(const std::string& content)
{
    return "<w:tc><w:tcPr><w:tcW w:w=\"100\" w:type=\"dxa\"/></w:tcPr>" + content + "</w:tc>";
}

// Nothing is escaped here: callers pass text that is already XML, which is how the cases put
// entities into the part.
std::string Text(const std::string& t)
{
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + t + "</w:t></w:r></w:p>";
}

// The paragraph "antes" stands outside the table, so its w:t must not turn up among the column
// names.
QByteArray Part(const std::string& rows)
{
    return QByteArray::fromStdString(
        "<?xml version=\"1.0\"?><w:document xmlns:w=\"x\"><w:body><w:p><w:r><w:t>antes</w:t></w:r></w:p>"
        "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol/></w:tblGrid>" + rows + "</w:tbl><w:p/></w:body></w:document>");
}

// The blanks around NomEmple are deliberate: the name is expected back trimmed.
const std::string kHeader = "<w:tr>" + Cell(Text(" NomEmple ")) + Cell(Text("sin uso")) + Cell(Text("cons"))
    + Cell(Text("fondo")) + "</w:tr>";

TEST(MergeData, KeepsTheColumnsAskedForInTheFormOfTheCopies)
{
    // A value is meant to stand inside an open w:t, so a break or tab closes that element, adds
    // its own and opens a new w:t for the text after it.
    const std::string br = "</w:t><w:br/><w:t xml:space=\"preserve\">";
    const std::string tab = "</w:t><w:tab/><w:t xml:space=\"preserve\">";
    struct Case {
        const char* what;
        std::string row;
        std::string name, cons, fondo;
    };
    const Case cases[] = {
        {"plain text is copied", Cell(Text("ANA")) + Cell(Text("x")) + Cell(Text("25")) + Cell(Text("Fondo Nacional")),
         "ANA", "25", "Fondo Nacional"},
        {"entities are resolved and escaped again",
         Cell(Text("ANA &amp; CÍA &#xF1;&#241; a&gt;b \"c\"")) + Cell("") + Cell(Text("&lt;26&gt;")) + Cell(Text("&apos;F&apos;")),
         "ANA &amp; CÍA ññ a&gt;b \"c\"", "&lt;26&gt;", "'F'"},
        {"paragraphs, breaks and tabs of a cell",
         Cell(Text("MARÍA") + Text("JOSÉ")) + Cell("") + Cell("<w:p><w:r><w:t>2</w:t><w:tab/><w:t>7</w:t></w:r></w:p>")
             + Cell("<w:p><w:r><w:t>F</w:t><w:br/><w:t>P</w:t></w:r></w:p>"),
         "MARÍA" + br + "JOSÉ", "2" + tab + "7", "F" + br + "P"},
        {"a row shorter than the header leaves the rest empty", Cell(Text("LUIS")) + Cell(Text("x")), "LUIS", "", ""},
        {"a table nested in a cell and a comment are not the cell's text",
         Cell(Text("PEDRO") + "<w:tbl><w:tr><w:tc>" + Text("interna") + "</w:tc></w:tr></w:tbl><!-- <w:t>no</w:t> -->")
             + Cell("") + Cell(Text("28")) + Cell("<w:p/>"),
         "PEDRO", "28", ""},
    };
    std::string rows = kHeader;
    for (const Case& c : cases)
        rows += "<w:tr>" + c.row + "</w:tr>";
    // The fields come in another order than the columns, in other letter case, one twice and one
    // without a column.
    const MergeData data = ScanMergeData(Part(rows), {"fondo", "NOMEMPLE", "con14", "cons", "nomemple"});
    EXPECT_EQ(data.names, (QStringList{"NomEmple", "sin uso", "cons", "fondo"}));
    EXPECT_EQ(data.kept, (std::vector<int>{0, 2, 3})) << "the unused column is not kept";
    // One entry per field asked for, giving an index into kept and not a column: fondo is column
    // 3, which is kept[2], so its slot is 2. Both spellings of NomEmple share slot 0, and con14
    // has no column and gets -1.
    EXPECT_EQ(data.fieldSlot, (std::vector<int>{2, 0, -1, 1, 0}));
    // The loop indexes cases by record, so a wrong count has to end the test here.
    ASSERT_EQ(data.records, std::size(cases));
    for (size_t r = 0; r < data.records; ++r) {
        EXPECT_EQ(data.Value(r, 0), cases[r].name) << cases[r].what;
        EXPECT_EQ(data.Value(r, 1), cases[r].cons) << cases[r].what;
        EXPECT_EQ(data.Value(r, 2), cases[r].fondo) << cases[r].what;
    }
}

TEST(MergeData, APartCutAnywhereReadsAsTheWhole)
{
    std::string rows = kHeader;
    // Every row holds an entity and a comment with a w:t in it, so that small cuts fall inside
    // both.
    for (int r = 0; r < 40; ++r)
        rows += "<w:tr>" + Cell(Text("EMPLEADO &amp; " + std::to_string(r))) + Cell(Text("x")) + Cell(Text(std::to_string(r)))
            + Cell("<!-- un comentario <w:t>no</w:t> -->" + Text("Fondo")) + "</w:tr>";
    const QByteArray part = Part(rows);
    const QStringList fields = {"NomEmple", "cons", "fondo"};
    const MergeData whole = ScanMergeData(part, fields);
    ASSERT_EQ(whole.records, 40u);
    // Pieces of one byte split every tag, entity and comment mark, while pieces of 1000 bytes end
    // at varying places in the rows.
    for (size_t cut : {size_t(1), size_t(2), size_t(7), size_t(64), size_t(1000)}) {
        MergeScanner scanner(fields);
        // The last piece is usually shorter than the cut, so its length is limited to the bytes
        // left.
        for (qsizetype at = 0; at < part.size(); at += qsizetype(cut))
            scanner.Feed(part.constData() + at, std::min(cut, size_t(part.size() - at)));
        const MergeData pieces = scanner.Finish();
        EXPECT_EQ(pieces.names, whole.names) << cut;
        EXPECT_EQ(pieces.records, whole.records) << cut;
        EXPECT_EQ(pieces.values, whole.values) << cut;
        EXPECT_EQ(pieces.ends, whole.ends) << cut;
    }
    EXPECT_EQ(whole.Value(39, 0), "EMPLEADO &amp; 39");
    EXPECT_EQ(whole.Value(39, 2), "Fondo");
}

TEST(MergeData, AHeaderAloneHasNoRecords)
{
    const MergeData data = ScanMergeData(Part(kHeader), {"cons"});
    // All four header names are reported although only cons was asked for.
    EXPECT_EQ(data.names.size(), 4);
    EXPECT_EQ(data.records, 0u);
    // A part without a table gives zero records and does not throw.
    EXPECT_EQ(ScanMergeData(QByteArray("<w:document><w:body><w:p/></w:body></w:document>"), {"cons"}).records, 0u);
}

}  // namespace
