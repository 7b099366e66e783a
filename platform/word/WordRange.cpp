/*
 * Reads, replaces, extends and formats the text of a story, paragraph, cell or selection. A range
 * stores only its kind and where to look; each call turns that into paragraphs of the live XML
 * tree, so it sees edits made through other handles. Font and paragraph objects work from a copy
 * of the range and share TargetParagraphs. Operations check first that the document is editable,
 * and those that go over the whole story restore its tables before collecting paragraphs.
 */
#include "WordRange.h"

#include "DocumentState.h"
#include "WordXml.h"

#include <cstring>
#include <vector>

namespace {

using pugi::xml_node;

// Looks at direct children only, so paragraphs of a table nested in the cell don't count. A cell
// without a paragraph gets one, which means that even asking for the last paragraph can change the
// document.
xml_node LastCellParagraph(xml_node tc)
{
    xml_node last;
    for (xml_node p = tc.child("w:p"); p; p = p.next_sibling("w:p"))
        last = p;
    return last ? last : tc.append_child("w:p");
}

// The paragraphs that formatting and counting act on. A selection covers the body only when the
// whole story is selected; otherwise it stands for the last paragraph alone. The nodes are handles
// into the tree and hold only while those paragraphs exist.
std::vector<xml_node> TargetParagraphs(DocumentState& doc, TWordRange::Kind kind, xml_node node)
{
    switch (kind) {
    case TWordRange::Kind::Story:
        doc.RestoreTables();
        return wordxml::ParagraphsOf(doc.body);
    case TWordRange::Kind::Paragraph:
        return {node};
    case TWordRange::Kind::Cell:
        return wordxml::ParagraphsOf(node);
    case TWordRange::Kind::Selection:
        if (!doc.wholeStorySelected)
            return {doc.LastParagraph()};
        doc.RestoreTables();
        return wordxml::ParagraphsOf(doc.body);
    }
    return {};
}

template <typename Apply>
void ApplyToParagraphs(const std::vector<xml_node>& paras, Apply apply)
{
    for (xml_node p : paras) {
        // The paragraph mark is formatted along with the runs. An empty paragraph has no runs, so
        // the mark is the only place its format can be kept.
        apply(wordxml::MarkProps(p));
        for (xml_node r : wordxml::RunsOf(p))
            apply(wordxml::RunProps(r));
    }
}

// Replaces the content of `para` by `text`, the new text formatted like the old.
void ReplaceParagraphText(xml_node para, const QString& text)
{
    // Holds a copy of the old properties while ClearParagraph empties the paragraph; it must
    // outlive the append that uses `kept`.
    pugi::xml_document holder;
    xml_node props = wordxml::ReplacementProps(para);
    xml_node kept = props ? holder.append_copy(props) : xml_node();
    wordxml::ClearParagraph(para);
    wordxml::AppendParagraphText(para, text, kept);
}

// Every paragraph ends in a carriage return, the last one too: "A" and "B" give "A\rB\r". No
// paragraphs give an empty string.
QString JoinParagraphs(const std::vector<xml_node>& paras)
{
    QString text;
    for (xml_node p : paras)
        text += wordxml::ParagraphText(p) + QLatin1Char('\r');
    return text;
}

}  // namespace

TWordRange::TWordRange(std::shared_ptr<DocumentState> doc, Kind kind, pugi::xml_node_struct* node)
    : m_doc(std::move(doc)), m_kind(kind), m_node(node)
{
}

TWordRange::TWordRange(std::shared_ptr<DocumentState> doc, std::shared_ptr<TableState> table, int row, int column)
    : m_doc(std::move(doc)), m_kind(Kind::Cell), m_node(nullptr), m_table(std::move(table)), m_row(row), m_column(column)
{
}

pugi::xml_node_struct* TWordRange::Node() const
{
    // A range made from a table finds its cell by row and column at each call, so it keeps no node
    // that a change to the table could invalidate. Other ranges keep the node they were given.
    return m_table ? m_table->Cell(m_row, m_column).internal_object() : m_node;
}

QString TWordRange::Text() const
{
    m_doc->CheckEditable();
    xml_node node(Node());
    if (m_kind == Kind::Story || m_kind == Kind::Selection)
        m_doc->RestoreTables();
    switch (m_kind) {
    case Kind::Story:
        return JoinParagraphs(wordxml::ParagraphsOf(m_doc->body));
    case Kind::Paragraph:
        return wordxml::ParagraphText(node) + QLatin1Char('\r');
    case Kind::Cell: {
        QString text = JoinParagraphs(wordxml::ParagraphsOf(node));
        // The last carriage return is taken off and put back as part of the end-of-cell mark:
        // "A\rB\r" becomes "A\rB\r\a". An empty string isn't changed by chop, so such a cell reads
        // "\r\a".
        text.chop(1);
        return text + QStringLiteral("\r\a");
    }
    case Kind::Selection:
        // A bare insertion point has no text, although formatting through it reaches the last
        // paragraph.
        return m_doc->wholeStorySelected ? JoinParagraphs(wordxml::ParagraphsOf(m_doc->body)) : QString();
    }
    return {};
}

void TWordRange::Text(const QString& text) const
{
    m_doc->CheckEditable();
    xml_node node(Node());
    switch (m_kind) {
    case Kind::Story:
        m_doc->ReplaceWholeStory();
        ReplaceParagraphText(m_doc->LastParagraph(), text);
        break;
    case Kind::Paragraph:
        ReplaceParagraphText(node, text);
        break;
    case Kind::Cell: {
        xml_node first = node.child("w:p");
        if (!first)
            first = node.append_child("w:p");
        // The new text takes the format of the first paragraph, so the others are removed before
        // it is replaced.
        while (xml_node extra = first.next_sibling("w:p"))
            node.remove_child(extra);
        ReplaceParagraphText(first, text);
        break;
    }
    case Kind::Selection: {
        // Unlike the other kinds, a selection has its text appended to the insertion paragraph,
        // and that paragraph's existing content stays.
        const xml_node para = m_doc->InsertionParagraph();
        wordxml::AppendParagraphText(para, text, wordxml::InsertionProps(para));
        break;
    }
    }
}

void TWordRange::InsertAfter(const QString& text) const
{
    m_doc->CheckEditable();
    xml_node para;
    switch (m_kind) {
    case Kind::Story:
        para = m_doc->LastParagraph();
        break;
    case Kind::Paragraph:
        para = xml_node(Node());
        break;
    case Kind::Cell:
        para = LastCellParagraph(xml_node(Node()));
        break;
    case Kind::Selection:
        para = m_doc->InsertionParagraph();
        break;
    }
    // The new text takes its format from the place of insertion, and existing runs are left as
    // they are.
    wordxml::AppendParagraphText(para, text, wordxml::InsertionProps(para));
}

void TWordRange::InsertAfter(int value) const
{
    InsertAfter(QString::number(value));
}

void TWordRange::Bold(bool bold) const
{
    Font().Bold(bold);
}

TWordFont TWordRange::Font() const
{
    return TWordFont(*this);
}

TWordParagraphs TWordRange::Paragraphs() const
{
    return TWordParagraphs(*this);
}

void TWordFont::Size(double points) const
{
    DocumentState& doc = *m_range.Doc();
    doc.CheckEditable();
    // The setter runs on every paragraph mark and run before this call returns, so Name below can
    // capture its argument by reference.
    ApplyToParagraphs(TargetParagraphs(doc, m_range.GetKind(), xml_node(m_range.Node())),
                      [points](xml_node rPr) { wordxml::SetFontSize(rPr, points); });
}

void TWordFont::Name(const QString& name) const
{
    DocumentState& doc = *m_range.Doc();
    doc.CheckEditable();
    ApplyToParagraphs(TargetParagraphs(doc, m_range.GetKind(), xml_node(m_range.Node())),
                      [&name](xml_node rPr) { wordxml::SetFontName(rPr, name); });
}

void TWordFont::Bold(bool bold) const
{
    DocumentState& doc = *m_range.Doc();
    doc.CheckEditable();
    ApplyToParagraphs(TargetParagraphs(doc, m_range.GetKind(), xml_node(m_range.Node())),
                      [bold](xml_node rPr) { wordxml::SetBold(rPr, bold); });
}

TWordParagraph::TWordParagraph(std::shared_ptr<DocumentState> doc, pugi::xml_node_struct* para)
    : m_doc(std::move(doc)), m_para(para)
{
}

TWordRange TWordParagraph::Range() const
{
    return TWordRange(m_doc, TWordRange::Kind::Paragraph, m_para);
}

TWordParagraph TWordParagraphs::Last() const
{
    DocumentState& doc = *m_range.Doc();
    doc.CheckEditable();
    xml_node para;
    switch (m_range.GetKind()) {
    case TWordRange::Kind::Story:
    case TWordRange::Kind::Selection:
        para = doc.LastParagraph();
        break;
    case TWordRange::Kind::Paragraph:
        para = xml_node(m_range.Node());
        break;
    case TWordRange::Kind::Cell:
        para = LastCellParagraph(xml_node(m_range.Node()));
        break;
    }
    // The result holds the node itself and isn't looked up again, even for a table cell, so it is
    // usable only while that paragraph stays in the tree.
    return TWordParagraph(m_range.Doc(), para.internal_object());
}

int TWordParagraphs::Count() const
{
    DocumentState& doc = *m_range.Doc();
    doc.CheckEditable();
    // Counts what formatting would touch, so a selection that is only an insertion point gives 1.
    return int(TargetParagraphs(doc, m_range.GetKind(), xml_node(m_range.Node())).size());
}
