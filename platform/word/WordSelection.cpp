/*
 * Types text at the document's insertion point and hands out selection ranges. Text goes into the
 * paragraph that InsertionParagraph returns, formatted by InsertionProps. WholeStory just sets a
 * flag in the shared DocumentState, so it outlives this object.
 */
#include "WordSelection.h"

#include "DocumentState.h"
#include "WordXml.h"

TWordSelection::TWordSelection(std::shared_ptr<DocumentState> doc) : m_doc(std::move(doc))
{
}

void TWordSelection::TypeText(const QString& text) const
{
    m_doc->CheckEditable();
    const pugi::xml_node para = m_doc->InsertionParagraph();
    wordxml::AppendParagraphText(para, text, wordxml::InsertionProps(para));
}

void TWordSelection::TypeParagraph() const
{
    m_doc->CheckEditable();
    wordxml::SplitAfter(m_doc->InsertionParagraph());
}

void TWordSelection::WholeStory() const
{
    m_doc->CheckEditable();
    m_doc->wholeStorySelected = true;
}

TWordRange TWordSelection::Range() const
{
    m_doc->CheckEditable();
    return TWordRange(m_doc, TWordRange::Kind::Selection);
}
