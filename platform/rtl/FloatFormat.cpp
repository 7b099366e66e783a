// Floating-point text of the class library. Values are first taken to 18
// significant digits (the precision of the 80-bit float), then rounded half
// away from zero to what the format shows.
#include "FormatSettings.h"
#include "SysUtils.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

// Value = 0.digits x 10^exponent; digits carry no trailing zeros; empty means zero.
struct Decimal {
    bool negative = false;
    // 1234.5 is "12345" with exponent 4, and 0.05 is "5" with exponent -1. For a special value
    // this holds the text to show.
    QString digits;
    int exponent = 0;
    bool special = false;  // infinity or not a number
};

// The 18 significant digits of `value` from 1 to 10^18 (exclusive) and the
// count of its whole digits, rounded half to even as printf does, from the
// exact binary value in 128-bit integers: amounts are formatted by the
// thousand in a merge, and printing a long double costs several times more.
bool EighteenDigits(long double value, QString& digits, int& exponent)
{
    // Outside this range nothing is written and ToDecimal prints the value instead. The limits
    // keep the shift below between 4 and 63.
    if (!(value >= 1 && value < 1e18L))
        return false;
    const auto whole = static_cast<unsigned long long>(value);
    int wholeDigits = 1;
    for (unsigned long long power = 10; wholeDigits < 18 && whole >= power; power *= 10)
        ++wholeDigits;
    int binaryExponent = 0;
    const long double fraction = std::frexp(value, &binaryExponent);
    // The fraction is at least 0.5 and below 1, so its product with 2^64 fills 64 bits without
    // overflowing them.
    const auto mantissa = static_cast<unsigned long long>(std::ldexp(fraction, 64));
    const int shift = 64 - binaryExponent;  // value = mantissa / 2^shift, shift from 4 to 63
    unsigned __int128 scaled = mantissa;
    // Scales the value so that its whole part has 18 digits: 1234.5 has 4 already and is
    // multiplied by 10^14. The factor is at most 10^17, so the product fits in 128 bits.
    for (int i = wholeDigits; i < 18; ++i)
        scaled *= 10;
    unsigned __int128 kept = scaled >> shift;
    const unsigned __int128 rest = scaled - (kept << shift), half = static_cast<unsigned __int128>(1) << (shift - 1);
    // rest is the part cut off by the shift. An exact half rounds up only when the last kept digit
    // is odd.
    if (rest > half || (rest == half && (kept & 1) != 0))
        ++kept;
    exponent = wholeDigits;
    // Rounding can carry into a nineteenth digit; one zero is dropped and the exponent takes its
    // place.
    if (kept == static_cast<unsigned __int128>(1000000000000000000ULL)) {
        kept /= 10;
        ++exponent;
    }
    char16_t text[18];
    auto n = static_cast<unsigned long long>(kept);
    for (int i = 17; i >= 0; --i, n /= 10)
        text[i] = char16_t(u'0' + n % 10);
    digits = QString(reinterpret_cast<const QChar*>(text), 18);
    return true;
}

// Keeps at most `precision` significant digits and at most `decimals` digits
// after the decimal point.
Decimal ToDecimal(long double value, int precision, int decimals)
{
    Decimal r;
    if (std::isnan(value) || std::isinf(value)) {
        r.special = true;
        // Comparing a NaN gives false, so it carries no sign.
        r.negative = value < 0;
        r.digits = std::isnan(value) ? QStringLiteral("NAN") : QStringLiteral("INF");
        return r;
    }
    if (value == 0)
        return r;
    QString digits;
    int exponent;
    if (!EighteenDigits(std::fabs(value), digits, exponent)) {
        char buf[64];
        // One digit, the point and 17 more make 18 significant digits. The printed exponent counts
        // from after the first digit and Decimal's from before it, hence the 1 added: 0.05 prints
        // with e-02 and gets -1.
        std::snprintf(buf, sizeof buf, "%.17Le", std::fabs(value));
        const QString text = QString::fromLatin1(buf);
        const int e = text.indexOf(QLatin1Char('e'));
        digits = text.left(1) + text.mid(2, e - 2);
        exponent = text.mid(e + 1).toInt() + 1;
    }
    // Digits to keep counted from the first one: for 1234.567 and 2 decimals 4 + 2 = 6, giving
    // 1234.57. A negative count means the value is too small even to round up, so it is zero.
    const int keep = qMin(precision, exponent + decimals);
    if (keep < 0)
        return r;
    const bool roundUp = keep < digits.size() && digits[keep] >= QLatin1Char('5');
    digits.truncate(keep);
    if (roundUp) {
        int i = digits.size() - 1;
        // Carries over nines. 9.99 to one decimal turns "99" into "00", then "100" with exponent
        // 2, which is 10. With nothing kept, 0.05 to one decimal becomes "1" with exponent 0,
        // which is 0.1.
        while (i >= 0 && digits[i] == QLatin1Char('9'))
            digits[i--] = QLatin1Char('0');
        if (i < 0) {
            digits.prepend(QLatin1Char('1'));
            ++exponent;
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
        }
    }
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    // The sign is set only after this test, so a value that rounds away, such as -0.001 to two
    // decimals, gives a zero without a minus.
    if (digits.isEmpty())
        return r;
    r.negative = value < 0;
    r.digits = digits;
    r.exponent = exponent;
    return r;
}

QString IntegerDigits(const Decimal& d)
{
    if (d.exponent <= 0)
        return QStringLiteral("0");
    // Puts back whole zeros trimmed by ToDecimal: 1200 is held as "12" with exponent 4.
    return d.digits.left(d.exponent).leftJustified(d.exponent, QLatin1Char('0'));
}

QString FractionDigits(const Decimal& d)
{
    if (d.exponent >= d.digits.size())
        return QString();
    if (d.exponent >= 0)
        return d.digits.mid(d.exponent);
    // A negative exponent counts the zeros between the point and the first digit: "5" with -1
    // gives "05".
    return QString(-d.exponent, QLatin1Char('0')) + d.digits;
}

QString Group(const QString& digits, QChar separator)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    for (int i = 0; i < digits.size(); ++i) {
        out += digits[i];
        const int left = digits.size() - 1 - i;
        // A separator follows a digit when the number of digits still to come is a multiple of
        // three, but not after the last one.
        if (left > 0 && left % 3 == 0)
            out += separator;
    }
    return out;
}

QString Sign(const Decimal& d)
{
    return d.negative ? QStringLiteral("-") : QString();
}

QString Scientific(const Decimal& d, int minExponentDigits, bool plusSign, const TFormatSettings& fs)
{
    QString out = Sign(d) + d.digits.left(1);
    if (d.digits.size() > 1)
        out += fs.DecimalSeparator + d.digits.mid(1);
    // One digit stands before the point here, while Decimal has none there, so the shown exponent
    // is one lower.
    const int e = d.exponent - 1;
    out += QLatin1Char('E');
    if (e < 0)
        out += QLatin1Char('-');
    else if (plusSign)
        out += QLatin1Char('+');
    return out + QString::number(std::abs(e)).rightJustified(minExponentDigits, QLatin1Char('0'));
}

QString General(long double value, int precision, int digits, const TFormatSettings& fs)
{
    // So many decimals are allowed that only the precision limits the digits.
    const Decimal d = ToDecimal(value, precision, 9999);
    if (d.special)
        return Sign(d) + d.digits;
    if (d.digits.isEmpty())
        return QStringLiteral("0");
    // Scientific when the whole part needs more digits than the precision allows, or below 0.0001:
    // that value has exponent -3 and stays plain, while 0.00001 becomes "1E-5".
    if (d.exponent > precision || d.exponent < -3)
        return Scientific(d, qBound(0, digits, 4), false, fs);
    QString out = Sign(d) + IntegerDigits(d);
    const QString frac = FractionDigits(d);
    if (!frac.isEmpty())
        out += fs.DecimalSeparator + frac;
    return out;
}

// The digit at `position` of the value's digits counted from the first
// whole one: zeros before and after the kept digits.
QChar DigitAt(const Decimal& d, int position)
{
    return position >= 0 && position < d.digits.size() ? d.digits[position] : QLatin1Char('0');
}

// Written into one text made once: amounts are formatted by the thousand in a merge.
QString Fixed(long double value, int precision, int digits, bool grouped, const TFormatSettings& fs)
{
    const Decimal d = ToDecimal(value, precision, digits);
    if (d.special)
        return Sign(d) + d.digits;
    // The whole part has more digits than the precision, so General writes it in scientific form.
    if (d.exponent > precision)
        return General(value, precision, 0, fs);
    const int whole = qMax(d.exponent, 1);  // a value below one shows "0" before the point
    QString out;
    out.reserve(1 + whole + whole / 3 + 1 + digits);
    if (d.negative)
        out += QLatin1Char('-');
    for (int i = 0; i < whole; ++i) {
        // Below one, the first digit kept belongs to the fraction, so the whole place shows a
        // plain zero.
        out += d.exponent > 0 ? DigitAt(d, i) : QChar(QLatin1Char('0'));
        const int left = whole - 1 - i;
        if (grouped && left > 0 && left % 3 == 0)
            out += fs.ThousandSeparator;
    }
    if (digits > 0) {
        out += fs.DecimalSeparator;
        // Starts right after the whole digits. For 0.05 with two decimals the positions are -1 and
        // 0, and DigitAt answers '0' and '5'.
        for (int i = 0; i < digits; ++i)
            out += DigitAt(d, d.exponent + i);
    }
    return out;
}

QString Exponent(long double value, int precision, int digits, const TFormatSettings& fs)
{
    Decimal d = ToDecimal(value, precision, 9999);
    if (d.special)
        return Sign(d) + d.digits;
    // Zero has no digits; it is given one and the exponent 1, so that the shown exponent comes out
    // as 0.
    if (d.digits.isEmpty()) {
        d.digits = QStringLiteral("0");
        d.exponent = 1;
    }
    // The mantissa is padded to the precision: 1234.5 with precision 5 and 2 exponent digits gives
    // "1.2345E+03".
    QString out = Sign(d) + d.digits.left(1) + fs.DecimalSeparator
                  + d.digits.mid(1).leftJustified(precision - 1, QLatin1Char('0'));
    const int e = d.exponent - 1;
    out += e < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
    return out + QString::number(std::abs(e)).rightJustified(qBound(0, digits, 4), QLatin1Char('0'));
}

// ---- FormatFloat ------------------------------------------------------------

struct Section {
    // Text as written, quotes included. For "#,##0.00" Scan finds 4 whole placeholders with 1
    // compulsory, 2 decimals with both compulsory, a point and grouping.
    QString text;
    int intPlaces = 0;     // digit placeholders before the decimal point
    int minInt = 0;        // of which must show a digit (from the first '0')
    int decPlaces = 0;     // digit placeholders after the decimal point
    int minDec = 0;        // of which must show a digit (up to the last '0')
    bool thousands = false;
    bool hasPoint = false;
    int expPos = -1;       // index of an "E+"/"E-" marker
};

// Splits on ';' outside quotes.
QStringList Sections(const QString& format)
{
    QStringList out;
    QString current;
    QChar quote;
    for (const QChar c : format) {
        // Quotes stay in the text, because Scan and Render read them again to tell literal text
        // from placeholders.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out << current;
            current.clear();
            continue;
        }
        current += c;
    }
    out << current;
    return out;
}

bool IsExponentAt(const QString& s, int i)
{
    // An E counts only with a sign after it; alone it is ordinary text.
    return (s[i] == QLatin1Char('E') || s[i] == QLatin1Char('e')) && i + 1 < s.size()
           && (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'));
}

Section Scan(const QString& text)
{
    Section s;
    s.text = text;
    int firstZero = -1, lastZeroAfter = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = text.indexOf(c, i + 1);
            // Quoted characters are not placeholders. A quote left open takes the rest of the
            // section and ends the scan.
            i = end < 0 ? text.size() : end;
        } else if (s.expPos >= 0) {
            continue;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (s.hasPoint) {
                ++s.decPlaces;
                if (c == QLatin1Char('0'))
                    lastZeroAfter = s.decPlaces;
            } else {
                if (c == QLatin1Char('0') && firstZero < 0)
                    firstZero = s.intPlaces;
                ++s.intPlaces;
            }
        } else if (c == QLatin1Char('.')) {
            s.hasPoint = true;
        } else if (c == QLatin1Char(',')) {
            s.thousands = true;
        } else if (IsExponentAt(text, i)) {
            s.expPos = i;
        }
    }
    // Placeholders from the first '0' up to the point must show a digit, '#' ones included: "0##"
    // asks for 3. After the point it is those up to the last '0': ".0#" asks for 1.
    s.minInt = firstZero < 0 ? 0 : s.intPlaces - firstZero;
    s.minDec = lastZeroAfter;
    return s;
}

// Fills the section's placeholders with the integer and fraction digits.
QString Render(const Section& s, const QString& intDigits, const QString& fracDigits, const QString& expText,
               const TFormatSettings& fs)
{
    QString out;
    const QString grouped = s.thousands ? Group(intDigits, fs.ThousandSeparator) : intDigits;
    // Extra integer digits all go to the first placeholder; the others take one each.
    const int extra = qMax(0, int(intDigits.size()) - s.intPlaces);
    int intIndex = 0, fracIndex = 0, groupedPos = 0;
    bool pointDone = false, inFraction = false;
    auto emitIntegerDigits = [&](int count) {
        // Copies `count` digits of the grouped text with their separators.
        while (count > 0 && groupedPos < grouped.size()) {
            out += grouped[groupedPos];
            if (grouped[groupedPos].isDigit())
                --count;
            ++groupedPos;
        }
        // Separators go out with the digit before them, so literal text between two placeholders
        // comes after them.
        while (groupedPos < grouped.size() && !grouped[groupedPos].isDigit())
            out += grouped[groupedPos++];
    };
    // Placeholders stop at the exponent marker; FormatSection has already made the text from there
    // on.
    const int end = s.expPos >= 0 ? s.expPos : s.text.size();
    for (int i = 0; i < end; ++i) {
        const QChar c = s.text[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int close = s.text.indexOf(c, i + 1);
            const int stop = close < 0 ? s.text.size() : close;
            out += s.text.mid(i + 1, stop - i - 1);
            i = stop;
        } else if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && !inFraction) {
            const int pos = intIndex++;  // placeholder index from the left
            const int fromRight = s.intPlaces - pos;  // 1 for the last placeholder
            // With "00" and 1234 there are 2 extra digits, so the first placeholder writes "123"
            // and the second "4". With "#0" and 7 the first has no digit and writes nothing.
            if (pos == 0)
                emitIntegerDigits(extra + (fromRight <= intDigits.size() ? 1 : 0));
            else if (fromRight <= intDigits.size())
                emitIntegerDigits(1);
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (fracIndex < fracDigits.size())
                out += fracDigits[fracIndex];
            ++fracIndex;
        } else if (c == QLatin1Char('.')) {
            inFraction = true;
            // The point appears only when fraction digits follow, so "0.##" shows 5 as "5" with no
            // point.
            if (!pointDone && !fracDigits.isEmpty())
                out += fs.DecimalSeparator;
            pointDone = true;
        } else if (c == QLatin1Char(',')) {
            continue;
        } else {
            out += c;
        }
    }
    if (s.intPlaces == 0 && !intDigits.isEmpty() && intDigits != QLatin1String("0"))
        out.prepend(grouped);  // a format without integer placeholders still shows the whole part
    return out + expText;
}

QString FormatSection(const Section& s, long double value, bool withSign, const TFormatSettings& fs)
{
    QString expText;
    Decimal d;
    if (s.expPos >= 0) {
        // Scientific: the digits before the point fix the exponent.
        const int sig = qMax(1, s.intPlaces) + s.decPlaces;
        d = ToDecimal(value, qMin(sig, 15), 9999);
        int exp10 = 0;
        if (!d.digits.isEmpty()) {
            // Moves the point so that the whole placeholders are filled and puts the difference in
            // the exponent: 1234.5 in "0.00E+00" is rounded to "123" with exponent 4, which
            // becomes 1 and leaves 3, giving "1.23E+03".
            exp10 = d.exponent - qMax(1, s.intPlaces);
            d.exponent = qMax(1, s.intPlaces);
        }
        int minDigits = 0;
        int i = s.expPos + 2;
        // Up to four zeros after the sign set the least number of exponent digits; what follows
        // them is appended as text.
        while (i < s.text.size() && s.text[i] == QLatin1Char('0') && minDigits < 4) {
            ++minDigits;
            ++i;
        }
        expText = QString(s.text[s.expPos]);
        if (exp10 < 0)
            expText += QLatin1Char('-');
        else if (s.text[s.expPos + 1] == QLatin1Char('+'))
            expText += QLatin1Char('+');
        expText += QString::number(std::abs(exp10)).rightJustified(minDigits, QLatin1Char('0'));
        expText += s.text.mid(i);
    } else {
        d = ToDecimal(value, 15, s.decPlaces);
    }
    QString intDigits = d.digits.isEmpty() ? QString() : IntegerDigits(d);
    // A lone whole zero is dropped and comes back only if the section has a '0' for it: 0.5 is
    // ".50" in "#.00" and "0.50" in "0.00".
    if (intDigits == QLatin1String("0"))
        intDigits.clear();
    intDigits = intDigits.rightJustified(s.minInt, QLatin1Char('0'));
    QString frac = d.digits.isEmpty() ? QString() : FractionDigits(d);
    // ToDecimal trimmed the trailing zeros, so the compulsory decimals are filled again here.
    frac = frac.leftJustified(s.minDec, QLatin1Char('0'));
    const QString body = Render(s, intDigits, frac, expText, fs);
    return withSign && d.negative ? QLatin1Char('-') + body : body;
}

}  // namespace

QString FloatToStrF(long double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs)
{
    // Limited to the 18 digits that ToDecimal can supply, and to at least one.
    precision = qBound(1, precision, 18);
    switch (format) {
    case ffExponent:
        return Exponent(value, precision, digits, fs);
    case ffFixed:
        return Fixed(value, precision, qBound(0, digits, 18), false, fs);
    case ffNumber:
        return Fixed(value, precision, qBound(0, digits, 18), true, fs);
    case ffGeneral:
    default:
        return General(value, precision, digits, fs);
    }
}

QString FloatToStr(long double value, const TFormatSettings& fs)
{
    // Fifteen digits hide the binary remainder of a double, so 0.1 shows as "0.1" and not as
    // 0.100000000000000006.
    return FloatToStrF(value, ffGeneral, 15, 0, fs);
}

QString CurrToStr(long double value, const TFormatSettings& fs)
{
    return FloatToStrF(value, ffGeneral, 18, 0, fs);
}

QString FormatFloat(const QString& format, long double value, const TFormatSettings& fs)
{
    // Values without a placeholder form take the general text: an empty format, infinity, NaN and
    // sizes from 10^18 up.
    if (format.isEmpty() || std::isnan(value) || std::isinf(value) || std::fabs(value) >= 1e18L)
        return FloatToStr(value, fs);
    const QStringList sections = Sections(format);
    // Positive, negative and zero sections; an empty one falls back to the first.
    int index = 0;
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        index = 2;
    else if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        index = 1;
    const Section s = Scan(sections[index]);
    // Only the first section gets an automatic minus; a negative section carries its own marks, so
    // -5 in "0.00;(0.00)" gives "(5.00)".
    return FormatSection(s, value, index == 0, fs);
}

bool TryStrToFloat(const QString& s, long double& value, const TFormatSettings& fs)
{
    const QString t = s.trimmed();
    int i = 0;
    // The number is rebuilt in C syntax, with '.' for the separator of the settings, and then
    // converted. Characters outside that syntax, thousand separators included, are refused.
    QByteArray c;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        c += char(t[i++].unicode());
    int mantissaDigits = 0;
    while (i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9')) {
        c += char(t[i++].unicode());
        ++mantissaDigits;
    }
    if (i < t.size() && t[i] == fs.DecimalSeparator) {
        c += '.';
        ++i;
        while (i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9')) {
            c += char(t[i++].unicode());
            ++mantissaDigits;
        }
    }
    // At least one digit is needed on either side of the separator: with a comma, ",5" and "5,"
    // are read, while "," or a lone sign is not.
    if (mantissaDigits == 0)
        return false;
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        c += 'e';
        ++i;
        if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            c += char(t[i++].unicode());
        int expDigits = 0;
        while (i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9')) {
            c += char(t[i++].unicode());
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != t.size())
        return false;
    // The C locale, whatever the process locale says about the decimal point.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    const long double v = strtold_l(c.constData(), nullptr, cLocale);
    // A number too large even for the long double comes back as infinity and is refused; value
    // stays as it was.
    if (std::isinf(v))
        return false;
    value = v;
    return true;
}

bool TryStrToFloat(const QString& s, double& value, const TFormatSettings& fs)
{
    long double v;
    // 1e400 is an extended value but no double: refused, not infinity.
    if (!TryStrToFloat(s, v, fs) || std::isinf(double(v)))
        return false;
    value = double(v);
    return true;
}

long double StrToFloat(const QString& s, const TFormatSettings& fs)
{
    long double v;
    if (!TryStrToFloat(s, v, fs))
        throw EConvertError(QStringLiteral("'%1' no es un número válido").arg(s));
    return v;
}

long double StrToFloatDef(const QString& s, long double def, const TFormatSettings& fs)
{
    long double v;
    // The default is returned for empty text, malformed text and numbers out of range alike,
    // without an exception.
    return TryStrToFloat(s, v, fs) ? v : def;
}
