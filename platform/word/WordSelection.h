#pragma once
// The application's selection in its active document: either the whole
// story (after Select or WholeStory) or the insertion point at the end of
// the text. Typing into a fully selected story replaces it.
#include "WordRange.h"

#include <QString>
#include <memory>

struct AppState;
struct DocumentState;

class TWordSelection {
public:
    explicit TWordSelection(std::shared_ptr<DocumentState> doc);
    void TypeText(const QString& text) const;  // "\r" makes a paragraph break
    void TypeParagraph() const;
    void WholeStory() const;
    TWordRange Range() const;

private:
    std::shared_ptr<DocumentState> m_doc;
};
