/*
 * Reads and writes a column's value through its dataset, because the field itself holds only the
 * description of the column. The getters start from Value(), which asks the dataset and turns an
 * unassigned variant into Null; the setters end in SetValue(), which hands the variant back to the
 * dataset. SetAsString() and FormatValue() are the two directions of the text form. Convert()
 * stands apart from both paths: it brings a value to the field's type and limits without storing
 * it.
 */
#include "Field.h"
#include "DataSet.h"
#include "FormatSettings.h"
#include "Param.h"
#include "SysUtils.h"

#include <cstdint>

TField::TField(TDataSet* dataSet, const QString& fieldName, TFieldType dataType, int size, TFieldKind kind)
    : m_dataSet(dataSet), m_fieldName(fieldName), m_dataType(dataType), m_size(size), m_kind(kind)
{
}

int TField::DisplayWidth() const
{
    // A width set by hand wins. Otherwise a string of size 40 gives 40, while a string without a
    // size, or another type, gives 10.
    if (m_displayWidth > 0)
        return m_displayWidth;
    return IsStringType(m_dataType) && m_size > 0 ? m_size : 10;
}

bool TField::IsNull() const
{
    const Variant v = Value();
    return v.isNull() || v.isEmpty();
}

Variant TField::Value() const
{
    // Folding empty into Null leaves callers a single kind of missing value to handle.
    const Variant v = m_dataSet->fieldValue(this);
    return v.isEmpty() ? Variant::Null() : v;
}

QString TField::AsString() const
{
    return FormatValue(Value());
}

QString TField::FormatValue(const Variant& v) const
{
    if (v.isNull() || v.isEmpty())
        return {};
    switch (m_dataType) {
    case TFieldType::ftFloat: case TFieldType::ftCurrency: case TFieldType::ftBCD:
    case TFieldType::ftSingle:
        return FloatToStr(v.toExtended());
    case TFieldType::ftDate:
        return DateToStr(v.toDate());
    case TFieldType::ftTime:
        return TimeToStr(v.toDate());
    case TFieldType::ftDateTime:
        return DateTimeToStr(v.toDate());
    case TFieldType::ftBoolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

// The null test comes first, so a missing value takes the default and is not passed to a
// conversion.
int TField::AsInteger() const { return IsNull() ? 0 : Value().toInt(); }
double TField::AsFloat() const { return IsNull() ? 0.0 : Value().toDouble(); }
TDateTime TField::AsDateTime() const { return IsNull() ? 0.0 : Value().toDate(); }
bool TField::AsBoolean() const { return IsNull() ? false : Value().toBool(); }

namespace {

// The range of the narrow integer types; a value outside it is refused, never cut.
bool integerRange(TFieldType type, qint64& low, qint64& high)
{
    // For types without an entry, ftLargeint among them, this returns false and leaves low and
    // high unset, so test the result before reading them.
    switch (type) {
    case TFieldType::ftShortint: low = -128; high = 127; return true;
    case TFieldType::ftByte: low = 0; high = 255; return true;
    case TFieldType::ftSmallint: low = -32768; high = 32767; return true;
    case TFieldType::ftWord: low = 0; high = 65535; return true;
    case TFieldType::ftInteger: low = INT32_MIN; high = INT32_MAX; return true;
    case TFieldType::ftLongWord: low = 0; high = UINT32_MAX; return true;
    default: return false;
    }
}

} // namespace

Variant TField::Convert(const Variant& value) const
{
    qint64 low, high;
    if (!value.isNull() && !value.isEmpty() && integerRange(m_dataType, low, high)) {
        // Compared as 64 bits, before any narrowing: 300 for a ftByte field is still 300 here and
        // is refused, where the later cast to 8 bits would make it 44.
        const qint64 n = value.toInt64();
        if (n < low || n > high)
            throw EDatabaseError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                                     .arg(n).arg(DisplayLabel()).arg(low).arg(high));
    }
    Variant v = VariantAsFieldType(value, m_dataType);
    // With size 5, "ABCDEFG" is kept as "ABCDE"; a size of 0 means no limit.
    if (IsStringType(m_dataType) && m_size > 0 && !v.isNull() && !v.isEmpty()
        && v.toString().size() > m_size)
        v = Variant(v.toString().left(m_size));
    return v;
}

void TField::SetValue(const Variant& value)
{
    m_dataSet->setFieldValue(this, value);
}

void TField::SetAsString(const QString& value)
{
    // For text and blob fields an empty string is a value and is stored as such, so this branch
    // must come before the one that clears.
    if (IsStringType(m_dataType) || m_dataType == TFieldType::ftBlob) {
        SetValue(Variant(value));
        return;
    }
    // Empty text becomes Null here and does not reach the parsers below.
    if (value.isEmpty()) {
        Clear();
        return;
    }
    // Text goes through the format settings, as typed by a user.
    switch (m_dataType) {
    case TFieldType::ftFloat: case TFieldType::ftCurrency: case TFieldType::ftBCD:
    case TFieldType::ftSingle:
        SetValue(Variant(double(StrToFloat(value))));
        break;
    case TFieldType::ftDate:
        SetValue(Variant::Date(StrToDate(value)));
        break;
    case TFieldType::ftTime:
        SetValue(Variant::Date(StrToTime(value)));
        break;
    case TFieldType::ftDateTime:
        SetValue(Variant::Date(StrToDateTime(value)));
        break;
    case TFieldType::ftBoolean:
        SetValue(Variant(StrToBool(value)));
        break;
    case TFieldType::ftLargeint:
        SetValue(Variant(StrToInt64(value)));
        break;
    default:
        SetValue(Variant(StrToInt(value)));
    }
}

void TField::SetAsInteger(int value) { SetValue(Variant(value)); }
void TField::SetAsFloat(double value) { SetValue(Variant(value)); }
void TField::SetAsDateTime(TDateTime value) { SetValue(Variant::Date(value)); }
void TField::SetAsBoolean(bool value) { SetValue(Variant(value)); }
void TField::Clear() { SetValue(Variant::Null()); }

bool IsNumericType(TFieldType type)
{
    // Dates, times and booleans do not count as numeric.
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftWord:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftShortint:
    case TFieldType::ftByte:
    case TFieldType::ftLongWord:
    case TFieldType::ftSingle:
        return true;
    default:
        return false;
    }
}

bool IsStringType(TFieldType type)
{
    // A memo counts as a string, so the size limit and the width rule apply to it too; a blob does
    // not, which is why SetAsString() names it separately.
    return type == TFieldType::ftString || type == TFieldType::ftWideString || type == TFieldType::ftMemo;
}
