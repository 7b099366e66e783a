/*
 * Edits WordprocessingML trees in place through pugixml: property blocks are created on demand and
 * filled in a fixed element order, and text is turned into runs and paragraphs and read back. The
 * node handles passed around are views into the caller's document, so they hold only while their
 * node stays in the tree. Text goes in through AppendParagraphText, which cuts it at carriage
 * returns, opens paragraphs with SplitAfter and hands each non-empty piece to AppendRun. Reading
 * gathers runs by a recursive walk, which is why ParseXml turns away trees that nest too deeply.
 * Apart from the constant order tables there is no shared state.
 */
#include "WordXml.h"

#include <algorithm>
#include <cstring>

namespace wordxml {

namespace {

// Position in these tables is what OrderedChild compares, so a name added in the wrong place puts
// its element in the wrong place in the XML.
const std::initializer_list<const char*> kRunPropsOrder = {
    "w:rStyle", "w:rFonts", "w:b", "w:bCs", "w:i", "w:iCs", "w:caps", "w:smallCaps", "w:strike",
    "w:dstrike", "w:outline", "w:shadow", "w:emboss", "w:imprint", "w:noProof", "w:snapToGrid",
    "w:vanish", "w:webHidden", "w:color", "w:spacing", "w:w", "w:kern", "w:position", "w:sz",
    "w:szCs", "w:highlight", "w:u", "w:effect", "w:bdr", "w:shd", "w:fitText", "w:vertAlign",
    "w:rtl", "w:cs", "w:em", "w:lang", "w:eastAsianLayout", "w:specVanish", "w:oMath"};

// w:rPr here is the paragraph mark's block; MarkProps relies on its place near the end, just
// before w:sectPr.
const std::initializer_list<const char*> kParaPropsOrder = {
    "w:pStyle", "w:keepNext", "w:keepLines", "w:pageBreakBefore", "w:framePr", "w:widowControl",
    "w:numPr", "w:suppressLineNumbers", "w:pBdr", "w:shd", "w:tabs", "w:suppressAutoHyphens",
    "w:kinsoku", "w:wordWrap", "w:overflowPunct", "w:topLinePunct", "w:autoSpaceDE",
    "w:autoSpaceDN", "w:bidi", "w:adjustRightInd", "w:snapToGrid", "w:spacing", "w:ind",
    "w:contextualSpacing", "w:mirrorIndents", "w:suppressOverlap", "w:jc", "w:textDirection",
    "w:textAlignment", "w:textboxTightWrap", "w:outlineLvl", "w:divId", "w:cnfStyle", "w:rPr",
    "w:sectPr", "w:pPrChange"};

const std::initializer_list<const char*> kTablePropsOrder = {
    "w:tblStyle", "w:tblpPr", "w:tblOverlap", "w:bidiVisual", "w:tblStyleRowBandSize",
    "w:tblStyleColBandSize", "w:tblW", "w:jc", "w:tblCellSpacing", "w:tblInd", "w:tblBorders",
    "w:shd", "w:tblLayout", "w:tblCellMar", "w:tblLook", "w:tblCaption", "w:tblDescription"};

const std::initializer_list<const char*> kCellPropsOrder = {
    "w:cnfStyle", "w:tcW", "w:gridSpan", "w:hMerge", "w:vMerge", "w:tcBorders", "w:shd",
    "w:noWrap", "w:tcMar", "w:textDirection", "w:tcFitText", "w:vAlign", "w:hideMark"};

const std::initializer_list<const char*> kSectionPropsOrder = {
    "w:headerReference", "w:footerReference", "w:footnotePr", "w:endnotePr", "w:type", "w:pgSz",
    "w:pgMar", "w:paperSrc", "w:pgBorders", "w:lnNumType", "w:pgNumType", "w:cols", "w:formProt",
    "w:vAlign", "w:noEndnote", "w:titlePg", "w:textDirection", "w:bidi", "w:rtlGutter", "w:docGrid",
    "w:printerSettings", "w:sectPrChange"};

// The rank of a name is its position: in kCellPropsOrder w:tcW gives 1, and a name not among the
// 13 entries gives 13.
int OrderIndex(const char* name, std::initializer_list<const char*> order)
{
    int i = 0;
    for (const char* n : order) {
        if (std::strcmp(n, name) == 0)
            return i;
        ++i;
    }
    return i;  // unknown elements (extensions) sort last
}

// A new block is put in front of all content because a properties element has to be the first
// child of its run, paragraph, table or cell.
pugi::xml_node FirstChildOrCreate(pugi::xml_node parent, const char* name)
{
    pugi::xml_node n = parent.child(name);
    return n ? n : parent.prepend_child(name);
}

// Elements neither walk below enters. Drawings, pictures and objects can hold text boxes with
// paragraphs of their own, w:pPr holds properties rather than content, and w:del holds text that a
// tracked change has removed.
bool IsOpaque(const char* name)
{
    return std::strcmp(name, "w:drawing") == 0 || std::strcmp(name, "w:pict") == 0
        || std::strcmp(name, "mc:AlternateContent") == 0 || std::strcmp(name, "w:object") == 0
        || std::strcmp(name, "w:pPr") == 0 || std::strcmp(name, "w:del") == 0;
}

// Recursion goes through any other wrapper, such as w:hyperlink or w:ins, and stops at a run, so
// the result is in document order and has no run nested in another.
void CollectRuns(pugi::xml_node node, std::vector<pugi::xml_node>& out)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || IsOpaque(c.name()))
            continue;
        if (std::strcmp(c.name(), "w:r") == 0)
            out.push_back(c);
        else
            CollectRuns(c, out);
    }
}

// Tables are reached by plain recursion through w:tbl, w:tr and w:tc. A paragraph found is not
// searched further, so paragraphs inside another paragraph are not listed.
void CollectParagraphs(pugi::xml_node node, std::vector<pugi::xml_node>& out)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || IsOpaque(c.name()) || std::strcmp(c.name(), "w:sectPr") == 0)
            continue;
        if (std::strcmp(c.name(), "w:p") == 0)
            out.push_back(c);
        else if (std::strcmp(c.name(), "w:r") != 0)
            CollectParagraphs(c, out);
    }
}

// Call it on a run that has no w:rPr yet, since it creates one without looking. Null or empty
// props leave the run without a block. The children are deep copies, so the source may belong to
// another run of the same document.
void CopyProps(pugi::xml_node run, pugi::xml_node props)
{
    if (!props || !props.first_child())
        return;
    pugi::xml_node rPr = run.prepend_child("w:rPr");
    for (pugi::xml_node c = props.first_child(); c; c = c.next_sibling()) {
        // The mark's revision and style-change records are not the text's.
        if (std::strcmp(c.name(), "w:ins") == 0 || std::strcmp(c.name(), "w:del") == 0
            || std::strcmp(c.name(), "w:rPrChange") == 0)
            continue;
        rPr.append_copy(c);
    }
}

void FlushText(pugi::xml_node run, QString& pending)
{
    if (pending.isEmpty())
        return;
    pugi::xml_node t = run.append_child("w:t");
    // Without this attribute Word drops blanks at the start and end of the text, which would join
    // words across neighbouring runs.
    t.append_attribute("xml:space") = "preserve";
    const QByteArray text = pending.toUtf8();
    t.append_child(pugi::node_pcdata).set_value(text.constData(), size_t(text.size()));
    pending.clear();
}

}  // namespace

std::string Utf8(const QString& s)
{
    return s.toStdString();
}

// Whitespace survives only where it is the sole content of an element, so indentation between
// elements is still dropped. After a parse error doc may hold a partial tree; go by the result,
// not by the tree.
bool ParseXml(const QByteArray& bytes, pugi::xml_document& doc)
{
    // Single blanks inside w:t are text and must survive the parse.
    if (!doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_ws_pcdata_single))
        return false;
    if (DepthOf(doc) <= kMaxDepth)
        return true;
    doc.reset();  // the walks of this layer recurse on the depth
    return false;
}

// Walks with a loop instead of recursion, so it can measure a tree too deep for the recursive
// walks. The root is not counted but text nodes are: <a><b>x</b></a> under a document gives 3.
int DepthOf(pugi::xml_node root)
{
    int depth = 0, deepest = 0;
    pugi::xml_node n = root.first_child();
    while (n) {
        deepest = std::max(deepest, depth + 1);
        if (n.first_child()) {
            n = n.first_child();
            ++depth;
            continue;
        }
        // Climbs to the nearest ancestor that still has a sibling to visit. The test against root
        // keeps the walk from running on into root's own siblings when it is an inner element.
        while (n && !n.next_sibling() && n != root) {
            n = n.parent();
            --depth;
        }
        if (!n || n == root)
            break;
        n = n.next_sibling();
    }
    return deepest;
}

QByteArray SaveXml(const pugi::xml_document& doc)
{
    struct Writer : pugi::xml_writer {
        QByteArray bytes;
        void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), qsizetype(size)); }
    } writer;
    // The declaration is written by hand because pugixml's default one carries neither encoding
    // nor standalone; format_no_declaration below prevents a second one.
    writer.bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration);
    return writer.bytes;
}

std::string NodeXml(pugi::xml_node node)
{
    std::string out;
    AppendNodeXml(out, node);
    return out;
}

// Adds to what out already holds, so several nodes can be gathered in one string without temporary
// copies.
void AppendNodeXml(std::string& out, pugi::xml_node node)
{
    struct Writer : pugi::xml_writer {
        std::string& text;
        explicit Writer(std::string& t) : text(t) {}
        void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
    } writer(out);
    node.print(writer, "", pugi::format_raw);
}

// An existing child is returned where it stands, even if it is out of order. Otherwise the new one
// goes before the first element of higher rank: with w:b (2) and w:color (18) present, w:rFonts
// (1) lands before w:b and w:sz (23) at the end. A name not in the table is appended last.
pugi::xml_node OrderedChild(pugi::xml_node parent, const char* name, std::initializer_list<const char*> order)
{
    if (pugi::xml_node existing = parent.child(name))
        return existing;
    const int index = OrderIndex(name, order);
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && OrderIndex(c.name(), order) > index)
            return parent.insert_child_before(name, c);
    }
    return parent.append_child(name);
}

pugi::xml_node RunProps(pugi::xml_node run)
{
    return FirstChildOrCreate(run, "w:rPr");
}

pugi::xml_node ParaProps(pugi::xml_node para)
{
    return FirstChildOrCreate(para, "w:pPr");
}

// Creates both levels when missing, so even asking for the block changes the paragraph.
pugi::xml_node MarkProps(pugi::xml_node para)
{
    return OrderedChild(ParaProps(para), "w:rPr", kParaPropsOrder);
}

pugi::xml_node TableProps(pugi::xml_node tbl)
{
    return FirstChildOrCreate(tbl, "w:tblPr");
}

pugi::xml_node CellProps(pugi::xml_node tc)
{
    return FirstChildOrCreate(tc, "w:tcPr");
}

pugi::xml_node TablePropsChild(pugi::xml_node tbl, const char* name)
{
    return OrderedChild(TableProps(tbl), name, kTablePropsOrder);
}

pugi::xml_node CellPropsChild(pugi::xml_node tc, const char* name)
{
    return OrderedChild(CellProps(tc), name, kCellPropsOrder);
}

// For elements that may repeat, such as w:headerReference, this yields the first one whatever its
// type, and adds none beside it.
pugi::xml_node SectionPropsChild(pugi::xml_node sectPr, const char* name)
{
    return OrderedChild(sectPr, name, kSectionPropsOrder);
}

void SetFontName(pugi::xml_node rPr, const QString& name)
{
    pugi::xml_node fonts = OrderedChild(rPr, "w:rFonts", kRunPropsOrder);
    // Theme fonts win over named ones, so they have to go.
    for (const char* a : {"w:asciiTheme", "w:hAnsiTheme", "w:eastAsiaTheme", "w:cstheme"})
        fonts.remove_attribute(a);
    const std::string n = Utf8(name);
    // The four slots cover Latin, other high ANSI, East Asian and complex scripts, so the font
    // holds whatever the characters are.
    for (const char* a : {"w:ascii", "w:hAnsi", "w:eastAsia", "w:cs"}) {
        pugi::xml_attribute attr = fonts.attribute(a);
        (attr ? attr : fonts.append_attribute(a)).set_value(n.c_str());
    }
}

// The file counts in half points, so 10.5 is written as 21. Finer sizes are rounded: 10.25 gives
// 20.5 and becomes 21.
void SetFontSize(pugi::xml_node rPr, double points)
{
    const std::string half = std::to_string(qRound(points * 2));
    for (const char* e : {"w:sz", "w:szCs"}) {
        pugi::xml_node n = OrderedChild(rPr, e, kRunPropsOrder);
        pugi::xml_attribute v = n.attribute("w:val");
        (v ? v : n.append_attribute("w:val")).set_value(half.c_str());
    }
}

// An element without w:val means on. Off is written as an explicit 0 rather than by removing the
// element, since otherwise bold from a style would show through.
void SetBold(pugi::xml_node rPr, bool bold)
{
    for (const char* e : {"w:b", "w:bCs"}) {
        pugi::xml_node n = OrderedChild(rPr, e, kRunPropsOrder);
        n.remove_attribute("w:val");
        if (!bold)
            n.append_attribute("w:val") = "0";
    }
}

std::vector<pugi::xml_node> RunsOf(pugi::xml_node para)
{
    std::vector<pugi::xml_node> runs;
    CollectRuns(para, runs);
    return runs;
}

std::vector<pugi::xml_node> ParagraphsOf(pugi::xml_node node)
{
    std::vector<pugi::xml_node> paras;
    CollectParagraphs(node, paras);
    return paras;
}

// Only direct children count, so a run inside a hyperlink does not lend its look to the text after
// it. A last run without w:rPr yields a null node, not the mark's properties.
pugi::xml_node InsertionProps(pugi::xml_node para)
{
    for (pugi::xml_node c = para.last_child(); c; c = c.previous_sibling()) {
        if (std::strcmp(c.name(), "w:r") == 0)
            return c.child("w:rPr");
        if (std::strcmp(c.name(), "w:pPr") == 0)
            break;
    }
    return para.child("w:pPr").child("w:rPr");
}

// Unlike InsertionProps this also sees runs inside wrappers. The result can lie within the first
// run, so it is no longer valid once ClearParagraph has removed that run; use or copy it before.
pugi::xml_node ReplacementProps(pugi::xml_node para)
{
    const std::vector<pugi::xml_node> runs = RunsOf(para);
    return runs.empty() ? para.child("w:pPr").child("w:rPr") : runs.front().child("w:rPr");
}

// Properties are copied before any content so that w:rPr stays first. Empty text still yields a
// run, without a w:t. For example "a", tab, "b", line feed, "c" becomes w:t, w:tab, w:t, w:br, w:t
// in a single run.
pugi::xml_node AppendRun(pugi::xml_node parent, const QString& text, pugi::xml_node props)
{
    pugi::xml_node run = parent.append_child("w:r");
    CopyProps(run, props);
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar ch) {
        const ushort u = ch.unicode();
        return u < 0x20 || u == 0xFFFE || u == 0xFFFF;
    });
    if (plain) {  // the common case: one text element, converted once
        QString all = text;
        FlushText(run, all);
        return run;
    }
    QString pending;
    const QString crlf = QStringLiteral("\r\n");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const ushort u = ch.unicode();
        if (u == '\r' || u == '\n' || u == '\v') {
            // Skipping the line feed makes the pair one break; without it "\r\n" would give two.
            if (text.mid(i, 2) == crlf)
                ++i;
            // Text gathered so far has to be written before the break element, or it would end up
            // behind it.
            FlushText(run, pending);
            run.append_child("w:br");
        } else if (u == '\t') {
            FlushText(run, pending);
            run.append_child("w:tab");
        } else if (u == '\f') {
            FlushText(run, pending);
            run.append_child("w:br").append_attribute("w:type") = "page";
        } else if (u >= 0x20 && u != 0xFFFE && u != 0xFFFF) {
            // Dropped characters do not end the pending text, so the parts on either side of one
            // share a w:t.
            pending += ch;
        }
    }
    FlushText(run, pending);
    return run;
}

pugi::xml_node SplitAfter(pugi::xml_node para)
{
    pugi::xml_node next = para.parent().insert_child_after("w:p", para);
    if (pugi::xml_node pPr = para.child("w:pPr")) {
        pugi::xml_node copy = next.append_copy(pPr);
        // A w:sectPr among paragraph properties ends a section at that paragraph; copied along, it
        // would add a second section break.
        copy.remove_child("w:sectPr");
    }
    return next;
}

void ClearParagraph(pugi::xml_node para)
{
    for (pugi::xml_node c = para.first_child(); c;) {
        // The sibling is fetched first because remove_child destroys the node that c points to.
        pugi::xml_node next = c.next_sibling();
        if (std::strcmp(c.name(), "w:pPr") != 0)
            para.remove_child(c);
        c = next;
    }
}

// "a\r\nb\r" puts "a" in para, "b" in a second paragraph and leaves an empty third, which is
// returned. A lone line feed does not split; AppendRun makes it a line break. All pieces take the
// same props, which must stay in the tree throughout.
pugi::xml_node AppendParagraphText(pugi::xml_node para, const QString& text, pugi::xml_node props)
{
    qsizetype start = 0;
    while (true) {
        const qsizetype cr = text.indexOf(QLatin1Char('\r'), start);
        const QString piece = text.mid(start, cr < 0 ? -1 : cr - start);
        if (!piece.isEmpty())
            AppendRun(para, piece, props);
        if (cr < 0)
            return para;
        para = SplitAfter(para);
        start = cr + 1;
        if (start < text.size() && text.at(start) == QLatin1Char('\n'))
            ++start;
    }
}

// Field codes are left out because w:instrText is not among the elements read. Each w:br comes
// back as a vertical tab, page breaks included, since its type is not looked at.
QString ParagraphText(pugi::xml_node para)
{
    QString text;
    for (pugi::xml_node run : RunsOf(para)) {
        for (pugi::xml_node c = run.first_child(); c; c = c.next_sibling()) {
            const char* n = c.name();
            if (std::strcmp(n, "w:t") == 0)
                text += QString::fromUtf8(c.text().get());
            else if (std::strcmp(n, "w:tab") == 0)
                text += QLatin1Char('\t');
            else if (std::strcmp(n, "w:br") == 0 || std::strcmp(n, "w:cr") == 0)
                text += QLatin1Char('\v');
        }
    }
    return text;
}

// For example "Full name" in quotes followed by \* MERGEFORMAT gives Full name, and the same
// without quotes gives Full. If the closing quote is missing, everything after the opening one is
// taken; blank input gives an empty string.
QString FirstFieldArgument(const QString& rest)
{
    const QString trimmed = rest.trimmed();
    if (trimmed.startsWith(QLatin1Char('"'))) {
        const qsizetype close = trimmed.indexOf(QLatin1Char('"'), 1);
        return trimmed.mid(1, close < 0 ? -1 : close - 1);
    }
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    return trimmed.left(blank < 0 ? trimmed.size() : blank);
}

// With a range of 1 to 31680, both 40000 and a missing attribute give the fallback. When low is 0
// or less, a missing attribute passes as 0 and the fallback is not used.
long long NumberIn(pugi::xml_attribute attr, long long low, long long high, long long fallback)
{
    const long long value = attr.as_llong();  // pugixml clamps what is beyond 64 bits
    return value >= low && value <= high ? value : fallback;
}

}  // namespace wordxml
