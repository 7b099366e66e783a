// One XML part of a package: parsing and the paragraph and run walks.
#include "FuzzInput.h"
#include "WordXml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pugi::xml_document doc;
    if (!wordxml::ParseXml(FuzzBytes(data, size), doc))
        return 0;
    FUZZ_REQUIRE(wordxml::DepthOf(doc) <= wordxml::kMaxDepth);
    for (pugi::xml_node para : wordxml::ParagraphsOf(doc)) {
        wordxml::RunsOf(para);
        wordxml::ParagraphText(para);
    }
    wordxml::SaveXml(doc);
    return 0;
}
