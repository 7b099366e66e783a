/*
 * Embeds a picture file in the open document as an inline drawing. The file is decoded first, then
 * the range is turned into a target paragraph, the size is fitted to a table cell, the bytes
 * become a package part with a relationship, and a run naming that relationship is appended.
 * Refusals and decoding errors come before the package or the text is touched here. Sizes stay in
 * EMU from loading to the XML.
 */
#include "WordInlineShapes.h"

#include "DocumentState.h"
#include "WordError.h"
#include "WordXml.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstring>

namespace {

using pugi::xml_node;

constexpr const char* kImageRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
constexpr double kEmuPerInch = 914400.0;
constexpr int kCellMarginTwips = 216;  // Word's default left and right cell margins together

// The extension and contentType describe `bytes` as stored, which need not match the name or
// format of the file they came from.
struct Picture {
    QByteArray bytes;
    std::string extension, contentType;
    qint64 cx = 0, cy = 0;  // EMU
};

Picture LoadPicture(const QString& fileName)
{
    QFile file(fileName);
    QImage image;
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // The reader sees only a buffer, so the format comes from the content and not from the file
    // name. It has to be asked before read(), because afterwards the reader reports an empty
    // format.
    const QByteArray format = reader.format().toLower();
    if (bytes.isEmpty() || !reader.read(&image))
        throw EOleException(QStringLiteral("No se pudo insertar la imagen %1").arg(fileName));
    Picture pic;
    if (format == "png" || format == "jpeg" || format == "jpg") {
        // The file's own bytes are kept without encoding them again; the decoded image then serves
        // only for its size and resolution.
        pic.bytes = bytes;
        // "jpg" is folded into "jpeg" because the content type is built from the extension, and
        // the registered type is image/jpeg.
        pic.extension = format == "png" ? "png" : "jpeg";
    } else {
        // Word and LibreOffice both take PNG; BMP and the rest are converted.
        QBuffer out(&pic.bytes);
        out.open(QIODevice::WriteOnly);
        image.save(&out, "PNG");
        pic.extension = "png";
    }
    pic.contentType = "image/" + pic.extension;
    // An image that states no resolution is taken as 96 dots per inch.
    const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : 96 / 0.0254;
    // Pixels become metres, then inches, then EMU: 192 pixels at 96 dpi are 2 inches, about
    // 1828800 EMU.
    pic.cx = qint64(image.width() / dpmX / 0.0254 * kEmuPerInch);
    pic.cy = qint64(image.height() / dpmY / 0.0254 * kEmuPerInch);
    return pic;
}

// The width available in the cell holding `para`, in EMU; 0 outside a table.
qint64 CellWidthEmu(xml_node para)
{
    // Only a paragraph sitting directly in a cell has a limit.
    xml_node tc = para.parent();
    if (std::strcmp(tc.name(), "w:tc") != 0)
        return 0;
    const long long twips = wordxml::NumberIn(tc.child("w:tcPr").child("w:tcW").attribute("w:w"), 0,
                                              wordxml::kMaxPageTwips, 0) - kCellMarginTwips;
    // A twip is 635 EMU. A cell of 2880 twips leaves 2664 after the margins, so 1691640 EMU; a
    // width of 216 or less, or none given, yields 0, which the caller takes as no limit.
    return twips > 0 ? qint64(twips) * 635 : 0;
}

// The relationship `relId` must already exist, and `id` should be new to the document. `props` may
// be empty; otherwise it is copied into the run.
void AppendDrawing(xml_node para, xml_node props, const std::string& relId, const Picture& pic, long long id, const std::string& name)
{
    xml_node run = para.append_child("w:r");
    if (props)
        run.append_copy(props);
    xml_node inl = run.append_child("w:drawing").append_child("wp:inline");
    for (const char* d : {"distT", "distB", "distL", "distR"})
        inl.append_attribute(d) = "0";
    xml_node extent = inl.append_child("wp:extent");
    extent.append_attribute("cx") = pic.cx;
    extent.append_attribute("cy") = pic.cy;
    xml_node effect = inl.append_child("wp:effectExtent");
    for (const char* e : {"l", "t", "r", "b"})
        effect.append_attribute(e) = "0";
    xml_node docPr = inl.append_child("wp:docPr");
    docPr.append_attribute("id") = id;
    docPr.append_attribute("name") = ("Imagen " + std::to_string(id)).c_str();
    xml_node locks = inl.append_child("wp:cNvGraphicFramePr").append_child("a:graphicFrameLocks");
    // The drawing prefixes "a" and "pic" are declared on the elements that use them, while "r" is
    // left to the caller.
    locks.append_attribute("xmlns:a") = "http://schemas.openxmlformats.org/drawingml/2006/main";
    locks.append_attribute("noChangeAspect") = "1";
    xml_node graphic = inl.append_child("a:graphic");
    graphic.append_attribute("xmlns:a") = "http://schemas.openxmlformats.org/drawingml/2006/main";
    xml_node data = graphic.append_child("a:graphicData");
    data.append_attribute("uri") = "http://schemas.openxmlformats.org/drawingml/2006/picture";
    xml_node picNode = data.append_child("pic:pic");
    picNode.append_attribute("xmlns:pic") = "http://schemas.openxmlformats.org/drawingml/2006/picture";
    xml_node nv = picNode.append_child("pic:nvPicPr");
    xml_node cNvPr = nv.append_child("pic:cNvPr");
    cNvPr.append_attribute("id") = "0";
    cNvPr.append_attribute("name") = name.c_str();
    nv.append_child("pic:cNvPicPr");
    xml_node fill = picNode.append_child("pic:blipFill");
    fill.append_child("a:blip").append_attribute("r:embed") = relId.c_str();
    // An empty fillRect stretches the picture over the whole shape, so the extents alone decide
    // its size.
    fill.append_child("a:stretch").append_child("a:fillRect");
    xml_node spPr = picNode.append_child("pic:spPr");
    xml_node xfrm = spPr.append_child("a:xfrm");
    xml_node off = xfrm.append_child("a:off");
    off.append_attribute("x") = "0";
    off.append_attribute("y") = "0";
    xml_node ext = xfrm.append_child("a:ext");
    // Repeats the size in wp:extent; change both together.
    ext.append_attribute("cx") = pic.cx;
    ext.append_attribute("cy") = pic.cy;
    xml_node geom = spPr.append_child("a:prstGeom");
    geom.append_attribute("prst") = "rect";
    geom.append_child("a:avLst");
}

}  // namespace

TWordInlineShapes::TWordInlineShapes(std::shared_ptr<DocumentState> doc) : m_doc(std::move(doc))
{
}

void TWordInlineShapes::AddPicture(const QString& fileName, bool linkToFile, bool saveWithDocument,
                                   const TWordRange& range) const
{
    DocumentState& doc = *m_doc;
    doc.CheckEditable();
    if (linkToFile || !saveWithDocument)
        throw EOleException(QStringLiteral("Sólo se pueden insertar imágenes guardadas con el documento."));
    Picture pic = LoadPicture(fileName);
    xml_node para;
    switch (range.GetKind()) {
    case TWordRange::Kind::Cell: {
        xml_node tc(range.Node());
        // Ends on the cell's last paragraph, since the picture goes at the end of the range.
        for (xml_node p = tc.child("w:p"); p; p = p.next_sibling("w:p"))
            para = p;
        if (!para)
            para = tc.append_child("w:p");
        break;
    }
    case TWordRange::Kind::Paragraph:
        para = xml_node(range.Node());
        break;
    case TWordRange::Kind::Story:
        para = doc.LastParagraph();
        break;
    case TWordRange::Kind::Selection:
        para = doc.InsertionParagraph();
        break;
    }
    if (const qint64 limit = CellWidthEmu(para); limit > 0 && pic.cx > limit) {
        // The height is scaled first because it needs the old width. With a limit of 1691640, a
        // picture of 3383280 by 1828800 becomes 1691640 by 914400.
        pic.cy = pic.cy * limit / pic.cx;
        pic.cx = limit;
    }
    const std::string media = doc.package.FreeName("word/media/vnmimage", "." + pic.extension);
    doc.package.SetPart(media, pic.bytes);
    doc.package.AddDefault(pic.extension, pic.contentType);
    // The target is written relative to the word folder, so "word/media/x.png" is stored as
    // "media/x.png".
    const std::string relId = doc.package.AddRelationship(doc.MainRelsPart(), kImageRel, media.substr(std::strlen("word/")));
    doc.AddRelationshipNamespace();
    AppendDrawing(para, wordxml::InsertionProps(para), relId, pic, doc.nextDrawingId++,
                  wordxml::Utf8(QFileInfo(fileName).fileName()));
}
