// The scan of a client's statement into placeholders, in both engines' styles.
#include "FuzzInput.h"
#include "SqlStatement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString sql = FuzzText(data, size);
    const TParsedStatement question = ParseStatement(sql, TPlaceholderStyle::Question);
    const TParsedStatement dollar = ParseStatement(sql, TPlaceholderStyle::Dollar);
    // Both styles find the same parameters.
    FUZZ_REQUIRE(question.params.size() == dollar.params.size());
    FUZZ_REQUIRE(question.multipleStatements == dollar.multipleStatements);
    return 0;
}
