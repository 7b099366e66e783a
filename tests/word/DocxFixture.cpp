/*
 * Builds WordprocessingML packages from strings and reads saved ones back into a map from part
 * name to bytes. WriteTemplate assembles the parts a TemplateSpec asks for and hands them to
 * WriteZip; SavedPackage goes the other way, and its Xml method parses one part for the query
 * helpers below. The nodes those helpers take and return are handles into the caller's
 * pugi::xml_document, which must outlive them. Problems are reported as test failures rather than
 * exceptions, so a caller goes on with an empty result.
 */
#include "DocxFixture.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <sstream>

namespace {

const std::string kNamespaces =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

}  // namespace

// The text goes into the XML unescaped, so a caller must write "&" or "<" as entities. The space
// attribute keeps blanks at either end.
std::string Para(const std::string& text)
{
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

// Spreads the field over five runs: begin, instruction, separator, cached result, end. The result
// is bold, so it has run properties of its own. The instruction may be of any kind; the merge
// tests pass MERGEFIELD.
std::string ComplexDocVar(const std::string& code, const std::string& cached)
{
    return "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
           "<w:r><w:instrText xml:space=\"preserve\"> " + code + " </w:instrText></w:r>"
           "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
           "<w:r><w:rPr><w:b/></w:rPr><w:t>" + cached + "</w:t></w:r>"
           "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

// The same kind of field as a single element, with the instruction in an attribute; a quote in the
// code would have to be escaped.
std::string SimpleDocVar(const std::string& code, const std::string& cached)
{
    return "<w:fldSimple w:instr=\" " + code + " \"><w:r><w:t>" + cached + "</w:t></w:r></w:fldSimple>";
}

void WriteZip(const QString& path, const std::map<std::string, std::string>& parts)
{
    int err = 0;
    zip_t* za = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, bytes] : parts) {
        // The last argument leaves the buffer with the caller. libzip reads it only in zip_close,
        // so the map must stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8), 0);
    }
    // The archive is written here, so errors in writing show up only now.
    ASSERT_EQ(zip_close(za), 0);
}

void WriteTemplate(const QString& path, const TemplateSpec& spec)
{
    // The content types, the relationships and the section properties grow side by side and are
    // closed at the end. An optional part needs an entry in the first two as well as its own
    // bytes.
    std::map<std::string, std::string> parts;
    std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"" + spec.mainContentType + "\"/>";
    std::string rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    std::string sectPr = "<w:sectPr>";
    if (spec.withSettings) {
        types += "<Override PartName=\"/word/settings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>";
        rels += "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" Target=\"settings.xml\"/>";
        parts["word/settings.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:settings" + kNamespaces
            + "><w:zoom w:percent=\"100\"/><w:defaultTabStop w:val=\"708\"/><w:compat/><w:rsids><w:rsidRoot w:val=\"00A1\"/></w:rsids></w:settings>";
    }
    if (!spec.styles.empty()) {
        types += "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>";
        rels += "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>";
        parts["word/styles.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:styles" + kNamespaces + ">" + spec.styles + "</w:styles>";
    }
    if (!spec.footer.empty()) {
        types += "<Override PartName=\"/word/footer1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>";
        rels += "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer\" Target=\"footer1.xml\"/>";
        parts["word/footer1.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:ftr" + kNamespaces + ">" + spec.footer + "</w:ftr>";
        // The id must equal the one in the relationship above. The reference is added before the
        // page size because the schema wants header and footer references first in w:sectPr.
        sectPr += "<w:footerReference w:type=\"default\" r:id=\"rId2\"/>";
    }
    sectPr += "<w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1417\" w:right=\"1701\" w:bottom=\"1417\" w:left=\"1701\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>"
        + spec.pageNumbering + "</w:sectPr>";
    parts["[Content_Types].xml"] = types + "</Types>";
    parts["word/_rels/document.xml.rels"] = rels + "</Relationships>";
    parts["_rels/.rels"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
        "</Relationships>";
    parts["word/document.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document" + kNamespaces + "><w:body>"
        + spec.body + sectPr + "</w:body></w:document>";
    WriteZip(path, parts);
}

SavedPackage::SavedPackage(const QString& path)
{
    int err = 0;
    // ZIP_CHECKCONS adds stricter consistency checks, so an archive that a lenient reader would
    // accept can still fail here.
    zip_t* za = zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) {
        ADD_FAILURE() << "not a zip archive: " << path.toStdString();
        return;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        // The size is the uncompressed one, so one read has to fill the whole buffer.
        std::string bytes(st.size, '\0');
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        EXPECT_EQ(zip_fread(f, bytes.data(), st.size), zip_int64_t(st.size)) << st.name;
        zip_fclose(f);
        parts[st.name] = bytes;
    }
    zip_close(za);
}

pugi::xml_node SavedPackage::Xml(const std::string& name, pugi::xml_document& doc) const
{
    auto it = parts.find(name);
    if (it == parts.end()) {
        // The empty node returned here gives empty results to further child calls, so the test
        // fails without crashing.
        ADD_FAILURE() << "missing part " << name;
        return {};
    }
    // Text made only of blanks is kept when it is the sole child, so a w:t holding one space
    // survives while blanks between elements add no nodes.
    const pugi::xml_parse_result r = doc.load_buffer(it->second.data(), it->second.size(),
                                                     pugi::parse_default | pugi::parse_ws_pcdata_single);
    EXPECT_TRUE(r) << name << ": " << r.description();
    return doc.document_element();
}

QString TextOf(pugi::xml_node para)
{
    QString text;
    pugi::xpath_node_set nodes = para.select_nodes(".//w:t | .//w:br | .//w:tab");
    // An XPath result set has no guaranteed order; without sorting, breaks and tabs could end up
    // away from the text they belong to.
    nodes.sort();
    for (pugi::xpath_node n : nodes) {
        const std::string name = n.node().name();
        if (name == "w:t")
            text += QString::fromUtf8(n.node().text().get());
        else if (name == "w:br")
            text += QLatin1Char('\v');
        else
            text += QLatin1Char('\t');
    }
    return text;
}

QStringList BodyParagraphs(pugi::xml_node body)
{
    QStringList texts;
    // Only direct children count, so paragraphs inside table cells are left out.
    for (pugi::xml_node p = body.child("w:p"); p; p = p.next_sibling("w:p"))
        texts << TextOf(p);
    return texts;
}

double SizeOf(pugi::xml_node para)
{
    // The first run that carries a size decides. w:sz counts half points, so 18 gives 9; a missing
    // element reads as 0.
    pugi::xml_node sz = para.select_node(".//w:r/w:rPr/w:sz").node();
    if (!sz)
        sz = para.child("w:pPr").child("w:rPr").child("w:sz");
    return sz.attribute("w:val").as_double() / 2;
}

std::vector<pugi::xml_node> All(pugi::xml_node node, const char* xpath)
{
    std::vector<pugi::xml_node> out;
    for (pugi::xpath_node n : node.select_nodes(xpath))
        out.push_back(n.node());
    return out;
}
