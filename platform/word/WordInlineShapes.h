#pragma once
// Pictures set in the text.
#include "WordRange.h"

#include <QString>
#include <memory>

struct DocumentState;

class TWordInlineShapes {
public:
    explicit TWordInlineShapes(std::shared_ptr<DocumentState> doc);
    // Embeds the picture (PNG or JPEG as it is, BMP and other formats as PNG)
    // at the end of `range`; in a cell it is scaled down to the cell's width.
    // Only an embedded copy exists here: linking is refused.
    void AddPicture(const QString& fileName, bool linkToFile, bool saveWithDocument, const TWordRange& range) const;

private:
    std::shared_ptr<DocumentState> m_doc;
};
