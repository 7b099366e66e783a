// CommaText, as server replies and files carry lists: reading always ends,
// and what is written reads back to the same items.
#include "Classes.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TStringList list;
    list.SetCommaText(FuzzText(data, size));
    TStringList again;
    again.SetCommaText(list.CommaText());
    FUZZ_REQUIRE(again.Lines() == list.Lines());
    return 0;
}
