/*
 * Turns a main document into a template of XML pieces and writes one copy per record from it. The
 * constructor works on a scratch tree: fields and drawing ids become private-use marks, the tree
 * is serialised, and Compile cuts the text at the marks into literals and slots. EmitRecord joins
 * those pieces with a record's values, and Stream wraps it as numbered units that can be asked for
 * separately. The records must be set before Stream is called, because the size is counted there.
 */
#include "MergeBody.h"

#include "DocumentState.h"
#include "WordXml.h"

#include <cstring>
#include <memory>

namespace {

using pugi::xml_node;

// Private-use characters mark the slots in the compiled text; Word never writes them.
const std::string kFieldMark = "\xEE\x80\x80";
const std::string kFieldMarkEnd = "\xEE\x80\x81";
const std::string kDrawingMark = "\xEE\x80\x82";

// A null result means that the instruction is not a merge field, and MarkFields then leaves that
// field in place. The 10 is the length of the keyword, so only what follows it is searched for the
// name.
QString MergeFieldName(const QString& code)
{
    const QString trimmed = code.trimmed();
    if (!trimmed.startsWith(QStringLiteral("MERGEFIELD"), Qt::CaseInsensitive))
        return {};
    return wordxml::FirstFieldArgument(trimmed.mid(10));
}

// Inserts a run just before `before`, which must still be in the tree. The properties go in ahead
// of the text, as w:r requires. Slot 3 is written as the start mark, the digit 3 and the end mark;
// the digits need the end mark so that text following them is not read as part of the number.
xml_node MarkerRun(xml_node before, xml_node props, int slot)
{
    xml_node run = before.parent().insert_child_before("w:r", before);
    if (props)
        run.append_copy(props);
    xml_node t = run.append_child("w:t");
    t.append_attribute("xml:space") = "preserve";
    const std::string mark = kFieldMark + std::to_string(slot) + kFieldMarkEnd;
    t.append_child(pugi::node_pcdata).set_value(mark.c_str());
    return run;
}

// Replaces every merge field of `body` by a marked run; returns the field names by slot.
QStringList MarkFields(xml_node body)
{
    // A slot is an index into this list, so each field gets its own slot even when a name repeats.
    // Simple fields are numbered first, then those made of several runs, so slot order need not be
    // reading order.
    QStringList names;
    for (pugi::xpath_node n : body.select_nodes(".//w:fldSimple")) {
        xml_node f = n.node();
        const QString name = MergeFieldName(QString::fromUtf8(f.attribute("w:instr").value()));
        if (name.isNull())
            continue;
        MarkerRun(f, f.child("w:r").child("w:rPr"), int(names.size()));
        names << name;
        f.parent().remove_child(f);
    }
    for (xml_node para : wordxml::ParagraphsOf(body)) {
        // The list is a snapshot: inserting the marker and removing runs below does not shift the
        // indexes still to be visited.
        const std::vector<xml_node> runs = wordxml::RunsOf(para);
        size_t begin = 0;
        // Counts nested fields. Only the end that brings it back to 0 closes the outer field, and
        // instruction text is gathered only at depth 1, so an inner field's code never mixes with
        // the outer one's.
        int depth = 0;
        QString code;
        xml_node props;
        for (size_t i = 0; i < runs.size(); ++i) {
            const char* type = runs[i].child("w:fldChar").attribute("w:fldCharType").value();
            if (std::strcmp(type, "begin") == 0) {
                if (depth++ == 0) {
                    begin = i;
                    code.clear();
                    props = runs[i].child("w:rPr");
                }
            } else if (std::strcmp(type, "end") == 0 && depth > 0) {
                if (--depth != 0)
                    continue;
                const QString name = MergeFieldName(code);
                if (name.isNull())
                    continue;
                // The marker goes in first because the begin run is its anchor; the loop then
                // removes the whole field, from begin to end, with its old result.
                MarkerRun(runs[begin], props, int(names.size()));
                names << name;
                for (size_t j = begin; j <= i; ++j)
                    runs[j].parent().remove_child(runs[j]);
            } else if (depth == 1) {
                // An instruction may be split over several runs or elements, so the parts are
                // joined and read only at the end of the field.
                for (xml_node t = runs[i].child("w:instrText"); t; t = t.next_sibling("w:instrText"))
                    code += QString::fromUtf8(t.text().get());
                if (runs[i].child("w:t"))
                    props = runs[i].child("w:rPr");  // the result's look is the field's look
            }
        }
    }
    return names;
}

// pugixml hands out attribute values already decoded, so the characters that would break a
// double-quoted value are encoded again.
std::string EscapeAttribute(const char* value)
{
    std::string out;
    for (const char* p = value; *p; ++p) {
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        default: out += *p;
        }
    }
    return out;
}

// Rebuilds only the opening tag, without the children. Its attributes include the namespace
// declarations on which the prefixes in the copied XML depend.
std::string StartTag(xml_node root)
{
    std::string tag = "<";
    tag += root.name();
    for (pugi::xml_attribute a : root.attributes())
        tag += std::string(" ") + a.name() + "=\"" + EscapeAttribute(a.value()) + "\"";
    return tag + ">";
}

// Counter and Appender offer the same Put, so EmitRecord measures and writes through one code path
// and the announced size cannot drift from the text.
struct Counter {
    int64_t size = 0;
    void Put(std::string_view s) { size += int64_t(s.size()); }
};

struct Appender {
    std::string& out;
    void Put(std::string_view s) { out += s; }
};

}  // namespace

MergeBody::MergeBody(const DocumentState& mainDocument)
{
    pugi::xml_document scratch;
    // The work is done on a copy; the main document's own tree keeps its fields, ids and section.
    xml_node body = scratch.append_copy(mainDocument.body);
    m_fieldNames = MarkFields(body);
    const std::string stylesPart = mainDocument.StylesPart();
    // Runs after the fields are marked, so the marker runs' properties are shared too, and before
    // anything is serialised, so that the pieces already name the styles.
    m_runStyles = ShareRunProperties(body, stylesPart, stylesPart.empty() ? QByteArray() : mainDocument.package.Part(stylesPart));
    // Word wants paragraph identities unique; the copies would repeat them.
    for (pugi::xpath_node n : body.select_nodes(".//*[@w14:paraId or @w14:textId]")) {
        n.node().remove_attribute("w14:paraId");
        n.node().remove_attribute("w14:textId");
    }
    for (pugi::xpath_node n : body.select_nodes(".//wp:docPr")) {
        // The real id is known only per record, so a mark takes its place and EmitRecord numbers
        // it.
        n.node().attribute("id").set_value(kDrawingMark.c_str());
        ++m_drawingsPerCopy;
    }
    xml_node sect = body.child("w:sectPr");
    // Each copy is a section of its own, as Word's merge makes them; where a
    // header or footer may show the page number, every copy counts from 1.
    if (sect && (sect.child("w:headerReference") || sect.child("w:footerReference"))) {
        xml_node numbering = wordxml::SectionPropsChild(sect, "w:pgNumType");
        pugi::xml_attribute start = numbering.attribute("w:start");
        (start ? start : numbering.append_attribute("w:start")) = 1;
    }
    // The section properties are taken out before the last child is looked up; otherwise they
    // would be found instead of the closing paragraph.
    pugi::xml_document sectHolder;
    if (sect) {
        sectHolder.append_copy(sect);
        body.remove_child(sect);
    }
    // A section break lives in a paragraph's properties, so a body that ends in a table, or is
    // empty, gets a paragraph to carry it.
    xml_node last = body.last_child();
    if (!last || std::strcmp(last.name(), "w:p") != 0)
        last = body.append_child("w:p");
    std::string blocks;
    for (xml_node c = body.first_child(); c != last; c = c.next_sibling())
        blocks += wordxml::NodeXml(c);
    // Must be serialised before the section is added to the same paragraph. The last copy uses
    // this form, since its section stands at the end of the body, in m_tail.
    const std::string plainEnd = wordxml::NodeXml(last);
    if (sectHolder.first_child())
        wordxml::ParaProps(last).append_copy(sectHolder.first_child());
    else
        wordxml::ParaProps(last).append_child("w:sectPr");
    const std::string breakEnd = wordxml::NodeXml(last);

    m_copy = Compile(blocks + breakEnd);
    m_lastCopy = Compile(blocks + plainEnd);
    m_head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        + StartTag(mainDocument.xml.document_element()) + "<w:body>";
    m_tail = (sectHolder.first_child() ? wordxml::NodeXml(sectHolder.first_child()) : std::string())
        + "</w:body></" + mainDocument.xml.document_element().name() + ">";

}

// Each piece is a literal followed by at most one slot. For example, "Hola ", the marks around 0,
// then "!" gives {"Hola ", 0} and {"!", -1}. The final piece is added even when its literal is
// empty.
std::vector<MergeBody::Piece> MergeBody::Compile(const std::string& xml)
{
    std::vector<Piece> pieces;
    size_t pos = 0;
    while (true) {
        const size_t field = xml.find(kFieldMark, pos);
        const size_t drawing = xml.find(kDrawingMark, pos);
        const size_t at = std::min(field, drawing);
        if (at == std::string::npos) {
            pieces.push_back({xml.substr(pos), -1});
            return pieces;
        }
        if (at == drawing) {
            pieces.push_back({xml.substr(pos, at - pos), kDrawingSlot});
            pos = at + kDrawingMark.size();
            continue;
        }
        const size_t close = xml.find(kFieldMarkEnd, at);
        const int slot = std::stoi(xml.substr(at + kFieldMark.size(), close - at - kFieldMark.size()));
        pieces.push_back({xml.substr(pos, at - pos), slot});
        pos = close + kFieldMarkEnd.size();
    }
}

// A slot indexes fieldSlot, so the records must have been read for FieldNames() in its order.
// Values go in unescaped because MergeData keeps them ready for w:t. Drawing ids run on across
// copies: with 3 drawings per copy, record 2 gets 2 * 3 + 1 to 3, that is 7, 8 and 9.
template <typename Sink>
void MergeBody::EmitRecord(size_t record, Sink& sink) const
{
    const std::vector<Piece>& pieces = record + 1 == m_data.records ? m_lastCopy : m_copy;
    int drawing = 0;
    for (const Piece& p : pieces) {
        sink.Put(p.literal);
        if (p.slot >= 0 && m_data.fieldSlot[size_t(p.slot)] >= 0)  // a field without a column merges as empty text
            sink.Put(m_data.Value(record, size_t(m_data.fieldSlot[size_t(p.slot)])));
        else if (p.slot == kDrawingSlot)
            sink.Put(std::to_string(int64_t(record) * m_drawingsPerCopy + ++drawing));
    }
}

DocxPackage::StreamedPart MergeBody::Stream(const std::string& partName) const
{
    // A dry run over all records gives the exact size without building the text.
    Counter counter;
    counter.Put(m_head);
    for (size_t r = 0; r < m_data.records; ++r)
        EmitRecord(r, counter);
    counter.Put(m_tail);

    DocxPackage::StreamedPart part;
    part.name = partName;
    part.size = counter.size;
    part.units = m_data.records + 2;  // the head, one unit per record, the tail
    // Captures this, so the MergeBody must outlive the part and its records must not change
    // meanwhile. Each call depends on `u` alone and changes no member. With 3 records, unit 0 is
    // the head, 1 to 3 are the records and 4 is the tail.
    part.append = [this](size_t u, std::string& out) {
        Appender sink{out};
        if (u == 0)
            sink.Put(m_head);
        else if (u <= m_data.records)
            EmitRecord(u - 1, sink);
        else
            sink.Put(m_tail);
    };
    return part;
}
