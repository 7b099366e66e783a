// A template file as the document layer opens it: the package, its parts and the walks over them.
#include "DocumentState.h"
#include "DocxPackage.h"
#include "FuzzInput.h"
#include "SysUtils.h"
#include "WordXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FuzzFile file(data, size);
    try {
        if (std::shared_ptr<DocumentState> doc = DocumentState::Load(file.Path())) {
            for (pugi::xml_node para : wordxml::ParagraphsOf(doc->body))
                wordxml::ParagraphText(para);
            doc->TextWidthTwips();
        }
    } catch (const Exception&) {
    }
    return 0;
}
