// Integer and Boolean text, and the class library's Format.
#include "FormatSettings.h"
#include "SysUtils.h"
#include <limits>

namespace {

// Only leading spaces are skipped; a trailing one fails as a non-digit. The sign comes before the
// base mark, so "-$1F" gives -31. value is written only on success.
bool ParseInt64(const QString& s, qint64& value)
{
    int i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        negative = s[i++] == QLatin1Char('-');
    int base = 10;
    if (i < s.size() && s[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == QLatin1Char('0')
               && (s[i + 1] == QLatin1Char('x') || s[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // A sign or base mark with no digits after it, such as "-" or "0x", is refused here, as is
    // empty text.
    if (i >= s.size())
        return false;
    quint64 acc = 0;
    // The negative side reaches one further, so that the lowest qint64 can be read.
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    for (; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        int digit = -1;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (base == 16 && u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        else if (base == 16 && u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        if (digit < 0)
            return false;
        // Tested before the multiplication, so acc never passes limit. With acc 922337203685477580
        // and digit 8, the positive limit allows only 922337203685477579 and the text is refused;
        // the negative limit allows 922337203685477580 and it passes.
        if (acc > (limit - quint64(digit)) / quint64(base))
            return false;
        acc = acc * quint64(base) + quint64(digit);
    }
    // Negated while still unsigned, because the magnitude 2^63 has no positive qint64.
    value = negative ? qint64(0 - acc) : qint64(acc);
    return true;
}

[[noreturn]] void InvalidFormat(const QString& spec)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(spec));
}

bool IsIntegerType(const Variant& v)
{
    switch (v.type()) {
    case VarType::SmallInt: case VarType::Integer: case VarType::Int64: case VarType::Byte:
    case VarType::Word: case VarType::LongWord: case VarType::UInt64:
        return true;
    default:
        return false;
    }
}

bool IsFloatType(const Variant& v)
{
    return v.isNumeric() || v.type() == VarType::Date;
}

// -1 marks a part that was not given, which differs from a given 0. A type left null, when the
// text ends too soon, falls to the default case of Convert and throws.
struct Spec {
    int index = -1;
    bool left = false;
    int width = -1;
    int precision = -1;
    QChar type;
};

// Index, width and precision beyond this are no format anyone writes: a
// format text that holds one (a company's setting, say) is refused rather
// than padded to gigabytes.
constexpr int kMaxSpecNumber = 9999;

// Reads "[index:][-][width][.prec]type" after the '%' at position i.
int ReadSpec(const QString& f, int i, Spec& spec)
{
    const int percent = i - 1;
    // Reads a run of digits at i. Without a digit it returns false and leaves both i and value as
    // they were, so the -1 defaults survive.
    auto number = [&](int& value) {
        if (i >= f.size() || !f[i].isDigit())
            return false;
        value = 0;
        while (i < f.size() && f[i].isDigit()) {
            value = value * 10 + f[i++].digitValue();
            // Checked after each digit, so value stays below 100000 and cannot overflow however
            // long the run is.
            if (value > kMaxSpecNumber)
                InvalidFormat(f.mid(percent, i - percent));
        }
        return true;
    };
    const int start = i;
    int n;
    // A leading number is an index only if a colon follows. In "%10d" the 10 is read, i goes back
    // to start, and the number is read again below as the width.
    if (number(n)) {
        if (i < f.size() && f[i] == QLatin1Char(':')) {
            spec.index = n;
            ++i;
        } else {
            i = start;
        }
    } else if (i < f.size() && f[i] == QLatin1Char(':')) {
        spec.index = 0;
        ++i;
    }
    if (i < f.size() && f[i] == QLatin1Char('-')) {
        spec.left = true;
        ++i;
    }
    number(spec.width);
    if (i < f.size() && f[i] == QLatin1Char('.')) {
        ++i;
        // A bare point counts as precision 0: "%.f" shows no decimals, while "%f" falls back to 2
        // in Convert.
        if (!number(spec.precision))
            spec.precision = 0;
    }
    if (i < f.size())
        spec.type = f[i++].toLower();
    return i;
}

QString Convert(const Spec& spec, const Variant& arg, const QString& specText, const TFormatSettings& fs)
{
    switch (spec.type.unicode()) {
    case 'd':
    case 'u': {
        if (!IsIntegerType(arg))
            InvalidFormat(specText);
        const qint64 v = arg.toInt64();
        if (spec.type == QLatin1Char('u') && v < 0)
            InvalidFormat(specText);
        // Negating as quint64 gives the magnitude even for the lowest qint64, where a signed
        // negation would overflow.
        QString digits = QString::number(v < 0 ? -quint64(v) : quint64(v));
        // Precision is a minimum count of digits. The sign is added after the zeros, so "%.5d"
        // with -42 gives "-00042".
        if (spec.precision > 0)
            digits = digits.rightJustified(spec.precision, QLatin1Char('0'));
        return v < 0 ? QLatin1Char('-') + digits : digits;
    }
    case 'x': {
        if (!IsIntegerType(arg))
            InvalidFormat(specText);
        // Negative values show their 64-bit two's complement, so -1 gives sixteen F digits
        // whatever the integer type of the argument.
        const QString digits = QString::number(quint64(arg.toInt64()), 16).toUpper();
        return spec.precision > 0 ? digits.rightJustified(spec.precision, QLatin1Char('0')) : digits;
    }
    case 'f':
    case 'n':
    case 'g':
    case 'e': {
        if (!IsFloatType(arg))
            InvalidFormat(specText);
        const long double v = arg.toExtended();
        // For f and n the precision is the number of decimals; for g and e it goes in as the
        // precision argument of FloatToStrF, where 0 also means the default of 15.
        if (spec.type == QLatin1Char('f'))
            return FloatToStrF(v, ffFixed, 18, spec.precision < 0 ? 2 : spec.precision, fs);
        if (spec.type == QLatin1Char('n'))
            return FloatToStrF(v, ffNumber, 18, spec.precision < 0 ? 2 : spec.precision, fs);
        if (spec.type == QLatin1Char('g'))
            return FloatToStrF(v, ffGeneral, spec.precision <= 0 ? 15 : spec.precision, 3, fs);
        return FloatToStrF(v, ffExponent, spec.precision <= 0 ? 15 : spec.precision, 3, fs);
    }
    case 's': {
        if (arg.isArray())
            InvalidFormat(specText);
        const QString text = VarToStr(arg);
        // Here precision is a maximum length: "%.3s" cuts "abcdef" to "abc", and "%.0s" gives
        // empty text.
        return spec.precision >= 0 ? text.left(spec.precision) : text;
    }
    default:
        InvalidFormat(specText);
    }
}

}  // namespace

QString IntToStr(qint64 value)
{
    return QString::number(value);
}

QString IntToHex(qint64 value, int digits)
{
    // digits is a minimum and cuts nothing: 255 with 4 gives "00FF", but -1 with 4 still gives
    // sixteen digits.
    return QString::number(quint64(value), 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

bool TryStrToInt64(const QString& s, qint64& value)
{
    return ParseInt64(s, value);
}

bool TryStrToInt(const QString& s, int& value)
{
    qint64 v;
    // The parse must come first, since v has no value until it succeeds. 5000000000 parses but
    // does not fit an int, so it returns false and value stays untouched.
    if (!ParseInt64(s, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    value = int(v);
    return true;
}

int StrToInt(const QString& s)
{
    int v;
    if (!TryStrToInt(s, v))
        throw EConvertError(QStringLiteral("'%1' no es un número entero válido").arg(s));
    return v;
}

qint64 StrToInt64(const QString& s)
{
    qint64 v;
    if (!TryStrToInt64(s, v))
        throw EConvertError(QStringLiteral("'%1' no es un número entero válido").arg(s));
    return v;
}

int StrToIntDef(const QString& s, int def)
{
    int v;
    // The default also covers numbers outside the int range, not just malformed text.
    return TryStrToInt(s, v) ? v : def;
}

qint64 StrToInt64Def(const QString& s, qint64 def)
{
    qint64 v;
    return TryStrToInt64(s, v) ? v : def;
}

QString BoolToStr(bool value, bool useBoolStrs)
{
    if (useBoolStrs)
        return value ? QStringLiteral("True") : QStringLiteral("False");
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

bool TryStrToBool(const QString& s, bool& value)
{
    const QString t = s.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    // Any number other than zero counts as true, which also reads back the "-1" and "0" of
    // BoolToStr. The number is read with the global FormatSettings.
    long double number;
    if (TryStrToFloat(t, number)) {
        value = number != 0;
        return true;
    }
    return false;
}

bool StrToBool(const QString& s)
{
    bool v;
    if (!TryStrToBool(s, v))
        throw EConvertError(QStringLiteral("'%1' no es un valor lógico válido").arg(s));
    return v;
}

QString Format(const QString& format, std::initializer_list<Variant> args, const TFormatSettings& fs)
{
    const Variant* argv = args.begin();
    const int argc = int(args.size());
    QString out;
    int next = 0;
    for (int i = 0; i < format.size();) {
        if (format[i] != QLatin1Char('%')) {
            out += format[i++];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i += 2;
            continue;
        }
        Spec spec;
        const int end = ReadSpec(format, i + 1, spec);
        const QString specText = format.mid(i, end - i);
        // An index also moves the position for the specifiers that follow: "%1:s %s" takes
        // arguments 1 and 2, counted from 0.
        if (spec.index >= 0)
            next = spec.index;
        if (next >= argc)
            InvalidFormat(specText);
        const QString text = Convert(spec, argv[next++], specText, fs);
        // Width only pads with spaces, on the left unless "-" was given; longer text is kept
        // whole.
        out += spec.width > text.size()
                   ? (spec.left ? text.leftJustified(spec.width) : text.rightJustified(spec.width))
                   : text;
        i = end;
    }
    return out;
}
