// The run-time library's conversions and formats. The first line of the input
// is a format text, the rest the value converted and formatted with it.
#include "FuzzInput.h"
#include "SysUtils.h"
#include "Variant.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = FuzzText(data, size);
    const qsizetype cut = text.indexOf(QLatin1Char('\n'));
    const QString format = cut < 0 ? text : text.left(cut);
    const QString value = cut < 0 ? QString() : text.mid(cut + 1);
    long double real = 0;
    double number = 0;
    qint64 whole = 0;
    const bool isReal = TryStrToFloat(value, real);
    TryStrToFloat(value, number);
    TryStrToInt64(value, whole);
    try {
        Format(format, {Variant(whole), Variant(double(real)), Variant(value)});
    } catch (const Exception&) {
    }
    try {
        FormatFloat(format, real);
        FloatToStrF(real, ffNumber, 18, 2);
        Variant::Currency(real);
    } catch (const Exception&) {
    }
    try {
        Variant(value).toDouble();
        Variant(value).toInt64();
        VarToStr(Variant::Date(number));
    } catch (const Exception&) {
    }
    FUZZ_REQUIRE(!isReal || !std::isnan(real));
    return 0;
}
