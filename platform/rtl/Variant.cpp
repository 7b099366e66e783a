/*
 * Holds a tagged value and turns it into the type a caller asks for, raising an exception where no
 * conversion exists. The tag in m_type decides which field of the m_num union, or which
 * alternative of m_ref, is live, so a constructor or factory sets the tag and the payload together
 * and the conversions switch on the tag before reading. Most numeric paths meet in toExtended,
 * while integers go through toInt64 so that range is checked. Comparison first picks a common
 * ground for the pair, then reuses the same conversions, so a change to one conversion also
 * changes equality and ordering.
 */
#include "Variant.h"
#include "SysUtils.h"
#include <cmath>
#include <limits>

namespace {

// Currency is stored multiplied by this, so 12.34 is held as 123400. It is a long double so that
// dividing m_num.i by it also runs in long double.
constexpr long double CurrencyScale = 10000.0L;

// Being noreturn, it can end a switch case in the conversions without a return after it.
[[noreturn]] void CastError(const Variant& from, const char* to)
{
    throw EVariantTypeCastError(QStringLiteral("No se puede convertir una variante de tipo (%1) al tipo (%2)")
                                    .arg(from.typeName(), QLatin1String(to)));
}

// Tags whose value lives in m_num.i. Currency uses that field too but is left out, because its
// count is scaled and must not be read as a plain integer.
bool IsSigned(VarType t)
{
    return t == VarType::SmallInt || t == VarType::Integer || t == VarType::Int64;
}

// Tags whose value lives in m_num.u.
bool IsUnsigned(VarType t)
{
    return t == VarType::Byte || t == VarType::Word || t == VarType::LongWord || t == VarType::UInt64;
}

// Text that reads as a number: integer syntax first, then floating point.
bool TextToNumber(const QString& s, long double& value)
{
    qint64 i;
    if (TryStrToInt64(s, i)) {
        value = i;
        return true;
    }
    return TryStrToFloat(s, value);
}

// Rounds under the current floating-point mode, by default to the nearest integer with ties to
// even: 2.5 gives 2 and 3.5 gives 4. `from` serves only to name the type in the error.
qint64 RoundToInt64(long double v, const Variant& from)
{
    // The upper bound is 2^63 itself and is excluded, while -2^63 is a valid qint64 and is
    // accepted. NaN fails both range comparisons, so it needs its own test before the cast.
    const long double r = std::nearbyint(v);
    if (std::isnan(r) || r >= 9223372036854775808.0L || r < -9223372036854775808.0L)
        throw EVariantOverflowError(QStringLiteral("Desbordamiento aritmético en una variante de tipo (%1)").arg(from.typeName()));
    return qint64(r);
}

// "True" or "False" in any case, which the numeric conversions read as -1 and 0.
bool TextToBoolWord(const QString& s, long double& value)
{
    // Surrounding blanks are ignored, so " true " gives -1. Other text returns false and leaves
    // `value` untouched.
    const QString t = s.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        value = -1;
    else if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        value = 0;
    else
        return false;
    return true;
}

int CompareNumbers(long double a, long double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// How two simple values meet for "=" and ordering.
enum class Meeting { Number, Text, Date, Boolean };

// The order of the tests matters. A date against text is compared as dates, but against a number
// or Empty by its day count. Text against a number falls through to Number, so "12" meets 12 as a
// number, while Empty against text is compared as an empty text.
Meeting MeetingOf(const Variant& a, const Variant& b)
{
    const VarType ta = a.type(), tb = b.type();
    const bool textA = ta == VarType::String, textB = tb == VarType::String;
    if (textA && textB)
        return Meeting::Text;
    if (ta == VarType::Date || tb == VarType::Date)
        return (textA || textB) ? Meeting::Date : Meeting::Number;
    if ((ta == VarType::Boolean && textB) || (tb == VarType::Boolean && textA))
        return Meeting::Boolean;
    if ((ta == VarType::Empty && textB) || (tb == VarType::Empty && textA))
        return Meeting::Text;
    return Meeting::Number;
}

}  // namespace

Variant::Variant() = default;
Variant::Variant(bool v) : m_type(VarType::Boolean) { m_num.b = v; }
Variant::Variant(int v) : m_type(VarType::Integer) { m_num.i = v; }
// Signed values go into i and unsigned ones into u, matching IsSigned and IsUnsigned, since the
// conversions choose the field from the tag alone.
Variant::Variant(qint64 v) : m_type(VarType::Int64) { m_num.i = v; }
Variant::Variant(long v) : m_type(VarType::Int64) { m_num.i = v; }
Variant::Variant(unsigned v) : m_type(VarType::LongWord) { m_num.u = v; }
Variant::Variant(unsigned long v) : m_type(VarType::UInt64) { m_num.u = v; }
Variant::Variant(unsigned long long v) : m_type(VarType::UInt64) { m_num.u = v; }
Variant::Variant(double v) : m_type(VarType::Double) { m_num.d = v; }
Variant::Variant(const QString& v) : m_type(VarType::String), m_ref(v) {}
// Without this overload a string literal would become a Boolean, because C++ prefers the built-in
// pointer-to-bool conversion to building a QString.
Variant::Variant(const char* v) : m_type(VarType::String), m_ref(QString::fromUtf8(v)) {}
Variant::Variant(const QVector<Variant>& items) : m_type(VarType::Array), m_ref(items) {}
Variant::Variant(const QByteArray& bytes) : m_type(VarType::ByteArray), m_ref(bytes) {}

Variant Variant::Null()
{
    Variant v;
    v.m_type = VarType::Null;
    return v;
}

// Name serves both as the factory's name and as the VarType enumerator, so the two must match.
// Field must be the union member the conversions read for that tag: i for signed, u for unsigned,
// d for Date.
#define VNM_INT_FACTORY(Name, CType, Field)  \
    Variant Variant::Name(CType value)       \
    {                                        \
        Variant v;                           \
        v.m_type = VarType::Name;            \
        v.m_num.Field = value;               \
        return v;                            \
    }
VNM_INT_FACTORY(SmallInt, int16_t, i)
VNM_INT_FACTORY(Byte, uint8_t, u)
VNM_INT_FACTORY(Word, uint16_t, u)
VNM_INT_FACTORY(LongWord, uint32_t, u)
VNM_INT_FACTORY(UInt64, quint64, u)
VNM_INT_FACTORY(Date, TDateTime, d)
#undef VNM_INT_FACTORY

Variant Variant::Single(float value)
{
    Variant v;
    // The float is widened and kept in d, like a Double. The tag alone remembers the lower
    // precision, which toString uses.
    v.m_type = VarType::Single;
    v.m_num.d = value;
    return v;
}

Variant Variant::Currency(long double value)
{
    Variant v;
    // The tag is set before the rounding so that an overflow message names Currency and not Empty.
    v.m_type = VarType::Currency;
    // Ties to even, as the processor stores it; what no currency holds (1e20, NaN) is an overflow.
    v.m_num.i = RoundToInt64(value * CurrencyScale, v);
    return v;
}

// Date and Boolean are not counted as numeric, though both convert to numbers.
bool Variant::isNumeric() const
{
    return IsSigned(m_type) || IsUnsigned(m_type) || m_type == VarType::Single || m_type == VarType::Double
           || m_type == VarType::Currency;
}

QString Variant::typeName() const
{
    switch (m_type) {
    case VarType::Empty: return QStringLiteral("Empty");
    case VarType::Null: return QStringLiteral("Null");
    case VarType::SmallInt: return QStringLiteral("Smallint");
    case VarType::Integer: return QStringLiteral("Integer");
    case VarType::Int64: return QStringLiteral("Int64");
    case VarType::Byte: return QStringLiteral("Byte");
    case VarType::Word: return QStringLiteral("Word");
    case VarType::LongWord: return QStringLiteral("LongWord");
    case VarType::UInt64: return QStringLiteral("UInt64");
    case VarType::Single: return QStringLiteral("Single");
    case VarType::Double: return QStringLiteral("Double");
    case VarType::Currency: return QStringLiteral("Currency");
    case VarType::Date: return QStringLiteral("Date");
    case VarType::String: return QStringLiteral("String");
    case VarType::Boolean: return QStringLiteral("Boolean");
    case VarType::Array: return QStringLiteral("Array Variant");
    case VarType::ByteArray: return QStringLiteral("Array Byte");
    }
    return QString();
}

// Null, arrays and byte arrays have no text and raise. VarToStr is the variant of this call that
// accepts Null.
QString Variant::toString() const
{
    switch (m_type) {
    case VarType::Empty: return QString();
    case VarType::SmallInt: case VarType::Integer: case VarType::Int64:
        return QString::number(m_num.i);
    case VarType::Byte: case VarType::Word: case VarType::LongWord: case VarType::UInt64:
        return QString::number(m_num.u);
    // Seven significant digits are what a float can carry. With more, a Single of 0.1 would show
    // the noise of its widening to double, 0.100000001490116.
    case VarType::Single: return FloatToStrF(m_num.d, ffGeneral, 7, 0);
    case VarType::Double: return FloatToStr(m_num.d);
    case VarType::Currency: return CurrToStr(m_num.i / CurrencyScale);
    case VarType::Date: return DateTimeToStr(m_num.d);
    case VarType::String: return text();
    case VarType::Boolean: return m_num.b ? QStringLiteral("True") : QStringLiteral("False");
    default: CastError(*this, "String");
    }
}

qint64 Variant::toInt64() const
{
    switch (m_type) {
    case VarType::Empty: return 0;
    case VarType::SmallInt: case VarType::Integer: case VarType::Int64: return m_num.i;
    case VarType::Byte: case VarType::Word: case VarType::LongWord: return qint64(m_num.u);
    case VarType::UInt64:
        // The test is made in unsigned arithmetic before the cast, since 2^63 and above would come
        // out negative.
        if (m_num.u > quint64(std::numeric_limits<qint64>::max()))
            throw EVariantOverflowError(QStringLiteral("Desbordamiento aritmético en una variante de tipo (UInt64)"));
        return qint64(m_num.u);
    // Fractions are rounded, not cut off: a Double or Date of 1.75 gives 2.
    case VarType::Single: case VarType::Double: case VarType::Date: return RoundToInt64(m_num.d, *this);
    case VarType::Currency: return RoundToInt64(m_num.i / CurrencyScale, *this);
    case VarType::Boolean: return m_num.b ? -1 : 0;
    case VarType::String: {
        long double v;
        // Numbers are tried first and the words True and False second. A text with a fraction is
        // then rounded as a Double would be.
        if (TextToNumber(text(), v) || TextToBoolWord(text(), v))
            return RoundToInt64(v, *this);
        CastError(*this, "Int64");
    }
    default: CastError(*this, "Int64");
    }
}

int Variant::toInt() const
{
    if (m_type == VarType::Null || m_type == VarType::Array || m_type == VarType::ByteArray)
        CastError(*this, "Integer");
    qint64 v;
    // The range work is left to toInt64. Its cast error is caught and raised again so that the
    // message names Integer, the type the caller asked for.
    try {
        v = toInt64();
    } catch (const EVariantTypeCastError&) {
        CastError(*this, "Integer");
    }
    // The value is checked in 64 bits before narrowing: 2147483647 passes and 2147483648 raises an
    // overflow.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw EVariantOverflowError(QStringLiteral("Desbordamiento aritmético en una variante de tipo (%1)").arg(typeName()));
    return int(v);
}

// The widest numeric conversion. On processors whose long double has a 64-bit mantissa it holds
// each qint64 and quint64 exactly, which compare relies on.
long double Variant::toExtended() const
{
    switch (m_type) {
    case VarType::Empty: return 0;
    case VarType::SmallInt: case VarType::Integer: case VarType::Int64: return m_num.i;
    case VarType::Byte: case VarType::Word: case VarType::LongWord: case VarType::UInt64: return m_num.u;
    case VarType::Single: case VarType::Double: case VarType::Date: return m_num.d;
    case VarType::Currency: return m_num.i / CurrencyScale;
    case VarType::Boolean: return m_num.b ? -1 : 0;
    case VarType::String: {
        long double v;
        if (TextToNumber(text(), v) || TextToBoolWord(text(), v))
            return v;
        CastError(*this, "Double");
    }
    default: CastError(*this, "Double");
    }
}

double Variant::toDouble() const
{
    return double(toExtended());
}

TDateTime Variant::toDate() const
{
    switch (m_type) {
    case VarType::String: {
        TDateTime d;
        if (!TryStrToDateTime(text(), d))
            CastError(*this, "Date");
        return d;
    }
    // Refused here and not left to toExtended, whose error would name Double as the target instead
    // of Date.
    case VarType::Null: case VarType::Array: case VarType::ByteArray:
        CastError(*this, "Date");
    default:
        // Other types are read as a day count, so Integer 1 is 31 December 1899 and Empty is day
        // 0.
        return double(toExtended());
    }
}

bool Variant::toBool() const
{
    switch (m_type) {
    case VarType::Boolean: return m_num.b;
    case VarType::String: {
        bool b;
        if (!TryStrToBool(text(), b))
            CastError(*this, "Boolean");
        return b;
    }
    case VarType::Null: case VarType::Array: case VarType::ByteArray:
        CastError(*this, "Boolean");
    default:
        // A nonzero number is True, so 0.5 is True although it would round to 0 as an integer.
        return toExtended() != 0;
    }
}

QByteArray Variant::toByteArray() const
{
    if (m_type == VarType::ByteArray)
        return std::get<QByteArray>(m_ref);
    if (m_type == VarType::Empty)
        return QByteArray();
    CastError(*this, "Array Byte");
}

int Variant::arrayCount() const
{
    return m_type == VarType::Array ? int(std::get<QVector<Variant>>(m_ref).size()) : 0;
}

// arrayCount is 0 for anything but an array, so indexing another type raises the bounds error
// before std::get could meet the wrong alternative.
const Variant& Variant::operator[](int i) const
{
    if (i < 0 || i >= arrayCount())
        throw EVariantError(QStringLiteral("Variant or safe array index out of bounds"));
    return std::get<QVector<Variant>>(m_ref)[i];
}

// Qt containers are shared until written to. Taking a writable element detaches this array first,
// so copies of the variant keep their old items.
Variant& Variant::operator[](int i)
{
    if (i < 0 || i >= arrayCount())
        throw EVariantError(QStringLiteral("Variant or safe array index out of bounds"));
    return std::get<QVector<Variant>>(m_ref)[i];
}

const QVector<Variant>& Variant::items() const
{
    // One shared empty list lets callers loop over the items of a variant of another type and
    // still receive a valid reference.
    static const QVector<Variant> kNone;
    return m_type == VarType::Array ? std::get<QVector<Variant>>(m_ref) : kNone;
}

int Variant::compare(const Variant& a, const Variant& b)
{
    // Null sorts before everything else and equals only Null.
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    // Two Empty values are settled before the array test. Null is settled earlier still, so
    // comparing Null with an array gives an order, while Empty with an array raises.
    if (a.isEmpty() && b.isEmpty())
        return 0;
    if (a.isArray() || b.isArray() || a.type() == VarType::ByteArray || b.type() == VarType::ByteArray)
        throw EVariantError(QStringLiteral("Invalid variant operation"));
    switch (MeetingOf(a, b)) {
    case Meeting::Text: {
        // Compares by character code with case significant, so "B" sorts before "a". The result is
        // reduced to -1, 0 or 1.
        const int c = a.toString().compare(b.toString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case Meeting::Date:
        return CompareNumbers(a.toDate(), b.toDate());
    case Meeting::Boolean:
        // True counts as -1 and therefore sorts before False.
        return CompareNumbers(a.toBool() ? -1 : 0, b.toBool() ? -1 : 0);
    case Meeting::Number:
        break;
    }
    // Integers of any width compare exactly (the 64-bit mantissa holds them);
    // as soon as one side is a float, both compare as doubles.
    const auto integral = [](const Variant& v) {
        return IsSigned(v.type()) || IsUnsigned(v.type()) || v.isEmpty() || v.type() == VarType::Boolean;
    };
    // Empty takes part as 0 and Boolean as 0 or -1, so True equals Integer -1 and not 1.
    if (integral(a) && integral(b))
        return CompareNumbers(a.toExtended(), b.toExtended());
    // Rounding both sides to double lets Currency 0.1 equal Double 0.1. In long double, 1000 /
    // 10000 lies closer to one tenth than the double does, and the two would differ.
    return CompareNumbers(a.toDouble(), b.toDouble());
}

bool operator==(const Variant& a, const Variant& b)
{
    return Variant::compare(a, b) == 0;
}

QString VarToStr(const Variant& v)
{
    return v.isNull() ? QString() : v.toString();
}

bool VarIsNull(const Variant& v)
{
    return v.isNull();
}

bool VarIsEmpty(const Variant& v)
{
    return v.isEmpty();
}
