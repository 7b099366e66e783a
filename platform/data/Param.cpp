/*
 * Keeps a parameter's value in agreement with its declared type. The setters and Clear() all pass
 * through store(), which converts the value, saves it, settles type and kind, and finally tells
 * the owning list. The two functions at the end map a variant to a field type and convert a
 * variant to one; fields share the conversion.
 */
#include "Param.h"
#include "Params.h"
#include "SysUtils.h"

TParam::TParam(TParams* owner, const QString& name, TParamType paramType, TFieldType dataType)
    : m_owner(owner), m_name(name), m_paramType(paramType), m_dataType(dataType)
{
}

int TParam::AsInteger() const { return IsNull() ? 0 : m_value.toInt(); }
double TParam::AsFloat() const { return IsNull() ? 0.0 : m_value.toDouble(); }
TDateTime TParam::AsDateTime() const { return IsNull() ? 0.0 : m_value.toDate(); }
bool TParam::AsBoolean() const { return IsNull() ? false : m_value.toBool(); }

void TParam::SetDataType(TFieldType type)
{
    // Converting before the type changes means that a failed conversion leaves both the old value
    // and the old type.
    if (!IsNull())
        m_value = VariantAsFieldType(m_value, type);
    m_dataType = type;
}

void TParam::store(const Variant& value, TFieldType type)
{
    // Convert first: a value that does not convert leaves the parameter as it was.
    const Variant converted = type == TFieldType::ftUnknown ? value : VariantAsFieldType(value, type);
    m_value = converted;
    // An untyped parameter given the integer 12 becomes ftInteger, and later SetValue() calls
    // convert to that. A null tells nothing, so the type then stays ftUnknown.
    if (type == TFieldType::ftUnknown && !value.isNull() && !value.isEmpty())
        m_dataType = FieldTypeOfVariant(value);
    else
        m_dataType = type;
    // The first store settles an unknown kind as input, even when it stores Null.
    if (m_paramType == ptUnknown)
        m_paramType = ptInput;
    // Comes last, so the owner is handed a parameter whose value, type and kind are already final.
    // A parameter without an owner skips this.
    if (m_owner)
        m_owner->propagate(*this);
}

void TParam::SetValue(const Variant& value) { store(value, m_dataType); }
void TParam::SetAsString(const QString& value) { store(Variant(value), TFieldType::ftString); }
// The cast keeps the low 16 bits: 70000 is stored as 4464.
void TParam::SetAsSmallInt(int value) { store(Variant::SmallInt(int16_t(value)), TFieldType::ftSmallint); }
void TParam::SetAsInteger(int value) { store(Variant(value), TFieldType::ftInteger); }
void TParam::SetAsFloat(double value) { store(Variant(value), TFieldType::ftFloat); }
void TParam::SetAsDate(TDateTime value) { store(Variant::Date(value), TFieldType::ftDate); }
void TParam::SetAsDateTime(TDateTime value) { store(Variant::Date(value), TFieldType::ftDateTime); }
void TParam::Clear() { store(Variant::Null(), m_dataType); }

void TParam::Assign(const TParam& other)
{
    // Copies the members directly, without store(): nothing is converted and the owner is not
    // told. Name and owner stay as they were.
    m_dataType = other.m_dataType;
    m_paramType = other.m_paramType;
    m_value = other.m_value;
}

TFieldType FieldTypeOfVariant(const Variant& value)
{
    // Signed and unsigned 64-bit values share ftLargeint, and a date variant becomes ftDateTime
    // whether or not it has a time part. Empty and Null fall to ftUnknown.
    switch (value.type()) {
    case VarType::SmallInt: return TFieldType::ftSmallint;
    case VarType::Integer: return TFieldType::ftInteger;
    case VarType::Int64: case VarType::UInt64: return TFieldType::ftLargeint;
    case VarType::Byte: return TFieldType::ftByte;
    case VarType::Word: return TFieldType::ftWord;
    case VarType::LongWord: return TFieldType::ftLongWord;
    case VarType::Single: return TFieldType::ftSingle;
    case VarType::Double: return TFieldType::ftFloat;
    case VarType::Currency: return TFieldType::ftCurrency;
    case VarType::Date: return TFieldType::ftDateTime;
    case VarType::String: return TFieldType::ftString;
    case VarType::Boolean: return TFieldType::ftBoolean;
    case VarType::ByteArray: return TFieldType::ftBlob;
    default: return TFieldType::ftUnknown;
    }
}

Variant VariantAsFieldType(const Variant& value, TFieldType type)
{
    // Missing values pass through unchanged, so the conversions below see only real ones.
    if (value.isNull() || value.isEmpty())
        return value;
    switch (type) {
    case TFieldType::ftString: case TFieldType::ftWideString: case TFieldType::ftMemo:
        return Variant(value.toString());
    case TFieldType::ftShortint: case TFieldType::ftSmallint:
        // An 8-bit ftShortint is held in a 16-bit variant. The narrow casts here do not test the
        // range; TField::Convert() does so before calling.
        return Variant::SmallInt(int16_t(value.toInt()));
    case TFieldType::ftInteger:
        return Variant(value.toInt());
    case TFieldType::ftByte:
        return Variant::Byte(uint8_t(value.toInt()));
    case TFieldType::ftWord:
        return Variant::Word(uint16_t(value.toInt()));
    case TFieldType::ftLongWord:
        // Read as 64 bits because the upper half of the range, such as 3000000000, does not fit a
        // signed int.
        return Variant::LongWord(uint32_t(value.toInt64()));
    case TFieldType::ftLargeint:
        return Variant(value.toInt64());
    case TFieldType::ftBoolean:
        return Variant(value.toBool());
    case TFieldType::ftFloat: case TFieldType::ftBCD:
        return Variant(value.toDouble());
    case TFieldType::ftSingle:
        return Variant::Single(float(value.toDouble()));
    case TFieldType::ftCurrency:
        return Variant::Currency(value.toExtended());
    case TFieldType::ftDate: case TFieldType::ftTime: case TFieldType::ftDateTime:
        return Variant::Date(value.toDate());
    case TFieldType::ftBlob:
        return Variant(value.toByteArray());
    case TFieldType::ftUnknown:
        break;
    }
    return value;
}
