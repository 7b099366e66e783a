/*
 * Writes a minimal .docx package from parts held as strings. Parts builds a map from part name to
 * XML, and WriteBenchTemplate adds its entries to a new archive through libzip. The parts refer to
 * each other by name and relationship id, so a renamed part must be changed in the content types
 * and relationships too.
 */
#include "BenchTemplate.h"

#include "SysUtils.h"

#include <zip.h>
#include <map>
#include <string>

namespace {

// The XML declaration has to be the very first thing in a part, so each string starts with it.
const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
const std::string kNs = " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
                        " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
const std::string kWml = "application/vnd.openxmlformats-officedocument.wordprocessingml.";

// The map sorts by name, which puts [Content_Types].xml first in the archive, followed by
// _rels/.rels.
std::map<std::string, std::string> Parts()
{
    std::map<std::string, std::string> parts;
    parts["[Content_Types].xml"] =
        kHead + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"" + kWml + "document.main+xml\"/>"
        "<Override PartName=\"/word/settings.xml\" ContentType=\"" + kWml + "settings+xml\"/>"
        "<Override PartName=\"/word/footer1.xml\" ContentType=\"" + kWml + "footer+xml\"/></Types>";
    parts["_rels/.rels"] =
        kHead + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" + kRel + "officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    // The id rId2 is what the footerReference in document.xml names; if the two differ, the page
    // loses its footer.
    parts["word/_rels/document.xml.rels"] =
        kHead + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" + kRel + "settings\" Target=\"settings.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"" + kRel + "footer\" Target=\"footer1.xml\"/></Relationships>";
    parts["word/settings.xml"] = kHead + "<w:settings" + kNs + "><w:defaultTabStop w:val=\"708\"/></w:settings>";
    parts["word/footer1.xml"] = kHead + "<w:ftr" + kNs + "><w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r>"
                                "<w:t>Calle 72 No. 7-96 Bogotá D.C.</w:t></w:r></w:p></w:ftr>";
    // Page measures are in twentieths of a point, 1440 to the inch: 12240 by 18720 is 8.5 by 13
    // inches, and the margins of 1417 and 1701 are about 2.5 and 3 cm.
    parts["word/document.xml"] =
        kHead + "<w:document" + kNs + "><w:body><w:p><w:r><w:t>RESOLUCIÓN</w:t></w:r></w:p><w:p/>"
        "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rId2\"/><w:pgSz w:w=\"12240\" w:h=\"18720\"/>"
        "<w:pgMar w:top=\"1417\" w:right=\"1701\" w:bottom=\"1417\" w:left=\"1701\" w:header=\"708\""
        " w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
    return parts;
}

} // namespace

void WriteBenchTemplate(const QString& path)
{
    int error = 0;
    // ZIP_TRUNCATE drops the entries of a file already at this path, so none of them mix with the
    // new parts.
    zip_t* archive = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        throw Exception(QStringLiteral("No se pudo crear la plantilla %1").arg(path));
    // libzip reads the buffers when the archive closes, so the parts live until then.
    const std::map<std::string, std::string> parts = Parts();
    for (const auto& [name, content] : parts) {
        // The final 0 tells libzip not to free the buffer, which belongs to the map.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // The archive owns a source only once zip_file_add succeeds, so after a failure it is
            // freed here. A null source is accepted as well.
            zip_source_free(source);
            zip_discard(archive);
            throw Exception(QStringLiteral("No se pudo escribir la plantilla %1").arg(path));
        }
    }
    // The file is written at this point, so a full disk or a bad path may show up only now. A
    // failed close leaves the archive open, hence the discard.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        throw Exception(QStringLiteral("No se pudo escribir la plantilla %1").arg(path));
    }
}
