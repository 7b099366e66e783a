// Inline pictures: the picture part, its relationship and content type, and
// the drawing in the cell, for the formats a signature may come in.
#include "DocxFixture.h"

#include "WordError.h"

#include <QImage>

namespace {

// Builds a picture in a given format, puts it into the middle cell of a three-column table, saves
// the document and checks the package from several sides. The image bytes, the content type, the
// relationship and the drawing in the cell must agree, since the drawing reaches the image only
// through the relationship's Id. The parameter table supplies the format, the pixel size and the
// width expected on the page. A separate test covers files that cannot be loaded as pictures.
struct PictureCase {
    const char* format;
    const char* file;
    // Differs from the extension of the source file in two cases: firma.jpg is stored as jpeg, and
    // firma.bmp is converted and stored as png.
    const char* storedExtension;
    int width, height;  // pixels, at 96 dots per inch
    // Pixels times 72 / 96, so 160 pixels give 120 points. 800 pixels would give 600, more than
    // the cell, so 259.2 is expected.
    double expectedWidthPt;  // after fitting the 270-point cell
};

class PictureTest : public WordTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureTest, EmbedsInTheCell)
{
    const PictureCase& c = GetParam();
    QImage image(c.width, c.height, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    // 96 dots per inch / 0.0254 metres per inch = 3779.5, rounded up because the setter takes a
    // whole number.
    image.setDotsPerMeterX(3780);  // 96 dpi
    image.setDotsPerMeterY(3780);
    ASSERT_TRUE(image.save(Path(QString::fromLatin1(c.file)), c.format));

    TWordDocument doc = NewDocument();
    TWordTable table = doc.Tables().Add(doc.Paragraphs().Last().Range(), 1, 3);
    const int widths[] = {100, 270, 100};
    for (int col = 1; col <= 3; ++col)
        table.Columns().Item(col).SetWidth(widths[col - 1], 0);
    doc.InlineShapes().AddPicture(Path(QString::fromLatin1(c.file)), false, true, table.Cell(1, 2).Range());
    const SavedPackage saved = SaveAndRead(doc);

    const std::string media = std::string("word/media/vnmimage1.") + c.storedExtension;
    ASSERT_TRUE(saved.Has(media));
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(reinterpret_cast<const uchar*>(saved.parts.at(media).data()), int(saved.parts.at(media).size())));
    // The stored image keeps its pixels even when the drawing is scaled down; fitting the cell
    // changes only the extent.
    EXPECT_EQ(stored.size(), QSize(c.width, c.height));
    EXPECT_NE(saved.parts.at("[Content_Types].xml").find(std::string("Extension=\"") + c.storedExtension + "\" ContentType=\"image/"), std::string::npos);

    pugi::xml_document rels;
    const std::string query = "Relationship[@Target='media/vnmimage1." + std::string(c.storedExtension) + "']";
    const auto image_rels = All(saved.Xml("word/_rels/document.xml.rels", rels), query.c_str());
    ASSERT_EQ(image_rels.size(), 1u);
    pugi::xml_document xml;
    pugi::xml_node root = saved.Xml("word/document.xml", xml);
    const auto cells = All(root, "w:body/w:tbl/w:tr/w:tc");
    ASSERT_EQ(cells.size(), 3u);
    pugi::xml_node blip = cells[1].select_node(".//a:blip").node();
    ASSERT_TRUE(blip);
    EXPECT_STREQ(blip.attribute("r:embed").value(), image_rels[0].attribute("Id").value());
    EXPECT_TRUE(root.attribute("xmlns:wp")) << "the drawing's prefix must be declared";
    const double cx = cells[1].select_node(".//wp:extent").node().attribute("cx").as_double();
    const double cy = cells[1].select_node(".//wp:extent").node().attribute("cy").as_double();
    // The extent is in EMU, 12700 to a point: 120 points are 1524000.
    EXPECT_NEAR(cx / 12700, c.expectedWidthPt, 0.5);
    // The height must shrink with the width: 800 x 200 keeps its ratio of 4 after scaling.
    EXPECT_NEAR(cx / cy, double(c.width) / c.height, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PictureTest,
    ::testing::Values(PictureCase{"PNG", "firma.png", "png", 160, 80, 120},
                      PictureCase{"JPEG", "firma.jpg", "jpeg", 160, 80, 120},
                      PictureCase{"BMP", "firma.bmp", "png", 160, 80, 120},
                      // wider than the cell: scaled to 270 points less the cell margins
                      PictureCase{"PNG", "ancha.png", "png", 800, 200, 270 - 10.8}),
    [](const auto& info) { return std::string(info.param.format) + std::to_string(info.param.width); });

TEST_F(WordTest, PictureThatCannotBeReadRaises)
{
    TWordDocument doc = NewDocument();
    QFile bad(Path(QStringLiteral("firma.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The first file exists but holds plain text, the second does not exist; both must raise the
    // same exception type.
    bad.write("no es una imagen");
    bad.close();
    for (const QString& file : {Path(QStringLiteral("firma.png")), Path(QStringLiteral("no-existe.png"))})
        EXPECT_THROW(doc.InlineShapes().AddPicture(file, false, true, doc.Paragraphs().Last().Range()), EOleException);
}

}  // namespace
