/*
 * Turns a parsed template into XML parts and hands them to a DocxPackage, which writes them to one
 * path. Paragraphs of the body, header and footer take the same way through AddParagraph, which
 * emits text runs or complex fields, while settings and package relationships are constant
 * strings. A header or footer without paragraphs is left out, and four places have to agree on
 * that: its content type, its relationship, the section's reference and the part. They all walk
 * Stories and test for an empty list, so a change to one of them needs the same change in the
 * others.
 */
#include "TemplatePackage.h"

#include "DocxPackage.h"
#include "WordXml.h"

#include <pugixml.hpp>

#include <array>
#include <utility>

namespace {

using pugi::xml_node;

// Left open on purpose: WriteTemplatePackage adds the header and footer overrides and then the
// closing tag. A part with another content type than plain XML needs an override here or there.
const char* const kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "<Override PartName=\"/word/settings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>";

const char* const kPackageRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
    "</Relationships>";

// Open at the end like the content types. The ids rId1 and rId2 are taken here, so the header and
// footer use rId3 and rId4.
const char* const kDocumentRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" Target=\"settings.xml\"/>";

// No w:docVars: Word refuses Variables.Add for a name the template already
// holds. Justified lines ending in a line break (field results with line
// ends) are not stretched.
const char* const kSettings =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:zoom w:percent=\"100\"/>"
    "<w:defaultTabStop w:val=\"708\"/>"
    "<w:characterSpacingControl w:val=\"doNotCompress\"/>"
    "<w:compat><w:doNotExpandShiftReturn/><w:compatSetting w:name=\"compatibilityMode\" w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/></w:compat>"
    "<w:themeFontLang w:val=\"es-CO\"/>"
    "<w:decimalSymbol w:val=\",\"/>"
    "<w:listSeparator w:val=\";\"/>"
    "</w:settings>";

// The page header and footer, each a part of its own.
struct Story {
    // Root element of the part, with its prefix; StoryXml declares the namespace on it.
    const char* root;
    // File name inside word/. The relationship uses it bare, since targets are relative to the
    // document's folder; the content type and the package need the folder in front.
    const char* part;
    // Links the section's reference to the relationship, so both must be built from this same
    // value.
    const char* relId;
    const char* kind;  // of the relationship, the content type and the section's reference
};
const Story kHeader = {"w:hdr", "header1.xml", "rId3", "header"};
const Story kFooter = {"w:ftr", "footer1.xml", "rId4", "footer"};

// Pairs each story with a pointer to its paragraphs in the source, without copying them. The
// result is valid only as long as the source lives.
std::array<std::pair<Story, const std::vector<TemplateParagraph>*>, 2> Stories(const TemplateSource& source)
{
    return {{{kHeader, &source.header}, {kFooter, &source.footer}}};
}

// Letter paper, 3 cm side margins and 2.5 cm top and bottom.
const char* const kSectionPage =
    "<w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
    "<w:pgMar w:top=\"1418\" w:right=\"1701\" w:bottom=\"1418\" w:left=\"1701\" w:header=\"709\" w:footer=\"709\" w:gutter=\"0\"/>"
    "<w:cols w:space=\"708\"/>";

// Shared by text runs, paragraph marks and the document defaults. When not bold it writes no bold
// element at all, so the run takes the default, which StylesXml also leaves without bold.
void SetRunProps(xml_node rPr, const TemplateSource& source, bool bold, double size)
{
    wordxml::SetFontName(rPr, source.font);
    if (bold)
        wordxml::SetBold(rPr, true);
    wordxml::SetFontSize(rPr, size);
}

xml_node AddRun(xml_node para, const TemplateSource& source, bool bold, double size)
{
    xml_node run = para.append_child("w:r");
    SetRunProps(wordxml::RunProps(run), source, bold, size);
    return run;
}

// The element is w:t for visible text and w:instrText for a field code. Without xml:space a word
// processor may drop blanks at either end, such as those around a field code or between two runs.
void AddText(xml_node run, const QString& text, const char* element = "w:t")
{
    xml_node t = run.append_child(element);
    t.append_attribute("xml:space") = "preserve";
    t.text().set(wordxml::Utf8(text).c_str());
}

// Each field character gets a run of its own, formatted like the rest of the field.
void AddFieldChar(xml_node para, const TemplateSource& source, bool bold, double size, const char* type)
{
    AddRun(para, source, bold, size).append_child("w:fldChar").append_attribute("w:fldCharType") = type;
}

// A complex field, the form Word itself writes. A variable's result shows
// its name until the document's fields are updated; the page number's, the
// first page until the word processor lays the pages out.
void AddField(xml_node para, const TemplateSource& source, const TemplateRun& field, double size)
{
    // A variable named City gives the code " DOCVARIABLE City " and the shown result «City». The
    // name stands unquoted, which works because the parser admits only letters, digits and
    // underscores.
    const QString code = field.page ? QStringLiteral(" PAGE ") : QStringLiteral(" DOCVARIABLE %1 ").arg(field.text);
    // The five runs must keep this order: begin, code, separate, result, end. A missing or
    // misplaced mark leaves the field broken and its code may show up as text.
    AddFieldChar(para, source, field.bold, size, "begin");
    AddText(AddRun(para, source, field.bold, size), code, "w:instrText");
    AddFieldChar(para, source, field.bold, size, "separate");
    AddText(AddRun(para, source, field.bold, size), field.page ? QStringLiteral("1") : QStringLiteral("«%1»").arg(field.text));
    AddFieldChar(para, source, field.bold, size, "end");
}

void AddParagraph(xml_node story, const TemplateSource& source, const TemplateParagraph& para)
{
    // Zero means the paragraph has no size of its own. With a source size of 11, a paragraph size
    // of 0 gives 11 and one of 14 gives 14.
    const double size = para.size > 0 ? para.size : source.size;
    xml_node p = story.append_child("w:p");
    xml_node pPr = wordxml::ParaProps(p);
    // The alignment words are already the values w:jc takes, so they are copied as they are. This
    // is appended before the mark's properties are made, because the schema wants w:jc ahead of
    // w:rPr.
    pPr.append_child("w:jc").append_attribute("w:val") = wordxml::Utf8(para.align.isEmpty() ? source.align : para.align).c_str();
    // The mark carries the format even when there are no runs. The closing paragraph of a template
    // is empty, so text later added with InsertionProps finds its font and size only here.
    SetRunProps(wordxml::MarkProps(p), source, para.bold, size);
    for (const TemplateRun& run : para.runs) {
        // Bold belongs to the run, whereas the size is the paragraph's and is the same for all its
        // runs.
        if (run.field || run.page)
            AddField(p, source, run, size);
        else
            AddText(AddRun(p, source, run.bold, size), run.text);
    }
}

QByteArray DocumentXml(const TemplateSource& source)
{
    pugi::xml_document doc;
    xml_node root = doc.append_child("w:document");
    root.append_attribute("xmlns:w") = wordxml::kMainNs;
    root.append_attribute("xmlns:r") = wordxml::kRelNs;
    xml_node body = root.append_child("w:body");
    for (const TemplateParagraph& para : source.paragraphs)
        AddParagraph(body, source, para);
    // The references come before the page size and margins, as the schema orders a section. Their
    // relationship ids are resolved through word/_rels/document.xml.rels.
    std::string section = "<w:sectPr>";
    for (const auto& [story, paragraphs] : Stories(source))
        if (!paragraphs->empty())
            section += std::string("<w:") + story.kind + "Reference w:type=\"default\" r:id=\"" + story.relId + "\"/>";
    pugi::xml_document sectPr;
    // The fragment uses the w and r prefixes without declaring them. pugixml does not check
    // namespaces, and the declarations on the root cover the fragment once it is copied in.
    sectPr.load_string((section + kSectionPage + "</w:sectPr>").c_str());
    // The section properties must be the last child of the body, so they are added after all
    // paragraphs.
    body.append_copy(sectPr.first_child());
    return wordxml::SaveXml(doc);
}

// Called only for a story that has paragraphs, since a header or footer part needs at least one
// block of content.
QByteArray StoryXml(const Story& story, const TemplateSource& source, const std::vector<TemplateParagraph>& paragraphs)
{
    pugi::xml_document doc;
    xml_node root = doc.append_child(story.root);
    root.append_attribute("xmlns:w") = wordxml::kMainNs;
    root.append_attribute("xmlns:r") = wordxml::kRelNs;
    for (const TemplateParagraph& para : paragraphs)
        AddParagraph(root, source, para);
    return wordxml::SaveXml(doc);
}

QByteArray StylesXml(const TemplateSource& source)
{
    pugi::xml_document doc;
    xml_node root = doc.append_child("w:styles");
    root.append_attribute("xmlns:w") = wordxml::kMainNs;
    xml_node defaults = root.append_child("w:docDefaults");
    xml_node rPr = defaults.append_child("w:rPrDefault").append_child("w:rPr");
    // The defaults use the source's own font and size, so text without direct formatting matches
    // the template's runs.
    SetRunProps(rPr, source, false, source.size);
    xml_node lang = rPr.append_child("w:lang");
    lang.append_attribute("w:val") = "es-CO";
    lang.append_attribute("w:eastAsia") = "en-US";
    lang.append_attribute("w:bidi") = "ar-SA";
    // With the rule "auto" the line value counts 240ths of a line, so 240 is single spacing; zero
    // after leaves no gap between paragraphs.
    xml_node spacing = defaults.append_child("w:pPrDefault").append_child("w:pPr").append_child("w:spacing");
    spacing.append_attribute("w:after") = "0";
    spacing.append_attribute("w:line") = "240";
    spacing.append_attribute("w:lineRule") = "auto";
    // The paragraphs written here name no style, so they fall under this default one.
    xml_node normal = root.append_child("w:style");
    normal.append_attribute("w:type") = "paragraph";
    normal.append_attribute("w:default") = "1";
    normal.append_attribute("w:styleId") = "Normal";
    normal.append_child("w:name").append_attribute("w:val") = "Normal";
    normal.append_child("w:qFormat");
    // Default for tables that name no style, such as ones added when the document is filled.
    xml_node table = root.append_child("w:style");
    table.append_attribute("w:type") = "table";
    table.append_attribute("w:default") = "1";
    table.append_attribute("w:styleId") = "TableNormal";
    table.append_child("w:name").append_attribute("w:val") = "Normal Table";
    table.append_child("w:semiHidden");
    xml_node margins = table.append_child("w:tblPr").append_child("w:tblCellMar");
    for (const char* side : {"w:left", "w:right"}) {
        xml_node m = margins.append_child(side);
        // In twentieths of a point: 108 is 5.4 points on each side of a cell.
        m.append_attribute("w:w") = "108";
        m.append_attribute("w:type") = "dxa";
    }
    return wordxml::SaveXml(doc);
}

}  // namespace

void WriteTemplatePackage(const TemplateSource& source, const QString& path)
{
    DocxPackage package;
    std::string types = kContentTypes;
    std::string rels = kDocumentRels;
    // Both strings have to be complete before they are stored as parts, so this pass runs ahead of
    // the SetPart calls and the stories themselves follow in a second one.
    for (const auto& [story, paragraphs] : Stories(source)) {
        if (paragraphs->empty())
            continue;
        types += std::string("<Override PartName=\"/word/") + story.part
            + "\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml." + story.kind + "+xml\"/>";
        rels += std::string("<Relationship Id=\"") + story.relId + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            + story.kind + "\" Target=\"" + story.part + "\"/>";
    }
    package.SetPart("[Content_Types].xml", QByteArray::fromStdString(types + "</Types>"));
    package.SetPart("_rels/.rels", kPackageRels);
    package.SetPart("word/document.xml", DocumentXml(source));
    package.SetPart("word/_rels/document.xml.rels", QByteArray::fromStdString(rels + "</Relationships>"));
    package.SetPart("word/styles.xml", StylesXml(source));
    package.SetPart("word/settings.xml", kSettings);
    // Same test as above: a part without a relationship would be unreachable, and a relationship
    // without its part would make the package invalid.
    for (const auto& [story, paragraphs] : Stories(source))
        if (!paragraphs->empty())
            package.SetPart(std::string("word/") + story.part, StoryXml(story, source, *paragraphs));
    package.Write(path);
}
