#pragma once
// Small helpers over pugixml for the WordprocessingML the document layer
// writes: element order inside property blocks, runs built from text, and
// the plain text of paragraphs.
#include <QByteArray>
#include <QString>
#include <pugixml.hpp>
#include <initializer_list>
#include <string>
#include <vector>

namespace wordxml {

inline constexpr const char* kMainNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char* kDrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";

std::string Utf8(const QString& s);
// False for text that is no XML or nests deeper than kMaxDepth elements
// (no real document comes near it).
bool ParseXml(const QByteArray& bytes, pugi::xml_document& doc);
constexpr int kMaxDepth = 256;
int DepthOf(pugi::xml_node root);
// Serialises a part the way Word writes them: declaration, no indentation.
QByteArray SaveXml(const pugi::xml_document& doc);
std::string NodeXml(pugi::xml_node node);  // one element, no declaration
void AppendNodeXml(std::string& out, pugi::xml_node node);

// The widest page (and so margin or cell) Word takes: 22 inches, in twips.
constexpr long long kMaxPageTwips = 31680;
// The attribute's whole number when it lies in [low, high] (a missing
// attribute reads 0); else `fallback`, as if the value were not there.
long long NumberIn(pugi::xml_attribute attr, long long low, long long high, long long fallback);

// Returns the child `name` of `parent`, creating it at the place the schema
// gives it among `order` (Word refuses property blocks out of order).
pugi::xml_node OrderedChild(pugi::xml_node parent, const char* name, std::initializer_list<const char*> order);
pugi::xml_node RunProps(pugi::xml_node run);        // w:rPr of a run
pugi::xml_node ParaProps(pugi::xml_node para);      // w:pPr of a paragraph
pugi::xml_node MarkProps(pugi::xml_node para);      // w:pPr/w:rPr: the paragraph mark's run properties
pugi::xml_node TableProps(pugi::xml_node tbl);
pugi::xml_node CellProps(pugi::xml_node tc);
pugi::xml_node TablePropsChild(pugi::xml_node tbl, const char* name);
pugi::xml_node CellPropsChild(pugi::xml_node tc, const char* name);
pugi::xml_node SectionPropsChild(pugi::xml_node sectPr, const char* name);

void SetFontName(pugi::xml_node rPr, const QString& name);
void SetFontSize(pugi::xml_node rPr, double points);
void SetBold(pugi::xml_node rPr, bool bold);

// Runs of a paragraph, in order, looking through hyperlinks, fields and
// revision wrappers but not into drawings or text boxes.
std::vector<pugi::xml_node> RunsOf(pugi::xml_node para);
// Every paragraph below `node` (tables included), in document order.
std::vector<pugi::xml_node> ParagraphsOf(pugi::xml_node node);

// The run properties new text takes at the end of a paragraph: those of its
// last run, or of its mark when it holds none.
pugi::xml_node InsertionProps(pugi::xml_node para);
// The run properties text replacing a paragraph's content takes: those of its
// first run, or of its mark.
pugi::xml_node ReplacementProps(pugi::xml_node para);

// Appends one run holding `text` (no paragraph ends in it) to `parent` (a
// paragraph or field), with a copy of `props`. Line feeds, vertical tabs and
// carriage returns become line breaks, tabs tab characters, form feeds page
// breaks; other control characters are dropped (XML cannot carry them).
pugi::xml_node AppendRun(pugi::xml_node parent, const QString& text, pugi::xml_node props);

// Splits `text` at each "\r" (a "\r\n" pair counts as one) into paragraphs:
// the first piece goes to the end of `para`, every further piece into a new
// paragraph after it that copies its properties. Returns the last paragraph.
pugi::xml_node AppendParagraphText(pugi::xml_node para, const QString& text, pugi::xml_node props);
// A new empty paragraph after `para` with a copy of its properties.
pugi::xml_node SplitAfter(pugi::xml_node para);
// Removes everything but the properties from a paragraph.
void ClearParagraph(pugi::xml_node para);

QString ParagraphText(pugi::xml_node para);

// The first argument of what follows a field code's keyword: the text between
// quotes, or up to the next blank.
QString FirstFieldArgument(const QString& rest);

}  // namespace wordxml
