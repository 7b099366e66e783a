#include "RunStyles.h"

#include "WordXml.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

using pugi::xml_node;

// What a character style carries exactly as direct formatting does.
const char* const kStyled[] = {"w:rFonts", "w:color", "w:sz", "w:szCs", "w:lang"};
// Toggles in a style flip against the paragraph style's value: they stay on the run.
const char* const kToggles[] = {"w:b", "w:bCs", "w:i", "w:iCs", "w:caps", "w:smallCaps", "w:strike", "w:dstrike"};
constexpr int kMinUses = 3;  // fewer copies are not worth a style

template <size_t N>
bool OneOf(const char* name, const char* const (&names)[N])
{
    return std::any_of(std::begin(names), std::end(names), [name](const char* n) { return std::strcmp(n, name) == 0; });
}

// The block's properties a style may carry, as XML; empty when the block
// holds anything else (a style of its own, revisions, effects).
std::string Stylable(xml_node rPr)
{
    std::string xml;
    for (xml_node c : rPr.children()) {
        if (OneOf(c.name(), kStyled))
            wordxml::AppendNodeXml(xml, c);
        else if (!OneOf(c.name(), kToggles))
            return {};
    }
    return xml;
}

std::vector<xml_node> RunBlocks(xml_node body)
{
    std::vector<xml_node> blocks;
    for (pugi::xpath_node n : body.select_nodes(".//w:r/w:rPr"))
        blocks.push_back(n.node());
    return blocks;
}

xml_node DefaultStyle(xml_node styles, const char* type)
{
    for (xml_node s : styles.children("w:style"))
        if (std::strcmp(s.attribute("w:type").value(), type) == 0 && s.attribute("w:default").as_bool())
            return s;
    return {};
}

// A paragraph mark's properties that only repeat the document's defaults
// go: the mark inherits them anyway. A character style on the mark is not
// read alike by every word processor, so marks never name one. Only marks of
// paragraphs whose styles add no run properties are taken.
void DropDefaultMarks(xml_node body, xml_node styles)
{
    const xml_node defaults = styles.child("w:docDefaults").child("w:rPrDefault").child("w:rPr");
    if (!defaults || DefaultStyle(styles, "paragraph").child("w:rPr") || DefaultStyle(styles, "table").child("w:rPr"))
        return;
    std::vector<std::string> inherited;
    for (xml_node c : defaults.children())
        inherited.push_back(wordxml::NodeXml(c));
    std::vector<xml_node> redundant;
    for (pugi::xpath_node n : body.select_nodes(".//w:p/w:pPr/w:rPr")) {
        const xml_node mark = n.node();
        if (mark.parent().child("w:pStyle") || mark.select_node("ancestor::w:tbl/w:tblPr/w:tblStyle"))
            continue;
        bool same = true;
        for (xml_node c : mark.children())
            same = same && std::find(inherited.begin(), inherited.end(), wordxml::NodeXml(c)) != inherited.end();
        if (same)
            redundant.push_back(mark);
    }
    for (xml_node mark : redundant)
        mark.parent().remove_child(mark);
}

bool HasStyleId(xml_node styles, const std::string& id)
{
    for (xml_node s : styles.children("w:style"))
        if (id == s.attribute("w:styleId").value())
            return true;
    return false;
}

} // namespace

TRunStyles ShareRunProperties(xml_node body, const std::string& stylesPart, const QByteArray& stylesXml)
{
    pugi::xml_document styles;
    if (stylesPart.empty() || !wordxml::ParseXml(stylesXml, styles) || !styles.child("w:styles"))
        return {};
    xml_node root = styles.child("w:styles");
    DropDefaultMarks(body, root);
    std::vector<xml_node> blocks = RunBlocks(body);
    std::vector<std::string> stylable;
    std::map<std::string, int> uses;
    for (xml_node b : blocks) {
        stylable.push_back(Stylable(b));
        if (!stylable.back().empty())
            ++uses[stylable.back()];
    }
    std::map<std::string, std::string> ids;
    int next = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const std::string& props = stylable[i];
        if (props.empty() || uses[props] < kMinUses)
            continue;
        auto id = ids.find(props);
        if (id == ids.end()) {
            std::string name;
            do
                name = "VnmCombinado" + std::to_string(++next);
            while (HasStyleId(root, name));
            xml_node style = root.append_child("w:style");
            style.append_attribute("w:type") = "character";
            style.append_attribute("w:customStyle") = "1";
            style.append_attribute("w:styleId") = name.c_str();
            style.append_child("w:name").append_attribute("w:val") = name.c_str();
            xml_node rPr = style.append_child("w:rPr");
            for (xml_node c : blocks[i].children())
                if (OneOf(c.name(), kStyled))
                    rPr.append_copy(c);
            id = ids.emplace(props, name).first;
        }
        for (xml_node c = blocks[i].first_child(); c;) {
            const xml_node following = c.next_sibling();
            if (OneOf(c.name(), kStyled))
                blocks[i].remove_child(c);
            c = following;
        }
        blocks[i].prepend_child("w:rStyle").append_attribute("w:val") = id->second.c_str();
    }
    return {stylesPart, wordxml::SaveXml(styles)};
}
