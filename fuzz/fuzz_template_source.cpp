// The text form of a Word template.
#include "FuzzInput.h"
#include "SysUtils.h"
#include "TemplateSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        ParseTemplateSource(FuzzText(data, size)).FieldNames();
    } catch (const Exception&) {
    }
    return 0;
}
