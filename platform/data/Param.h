#pragma once
// A statement parameter: name, declared type, kind and value. A value given to
// a typed parameter is converted to that type at once ("0012" to an Integer
// parameter is 12); an untyped parameter takes the type of its value.
#include "DataPacket.h"
#include "Variant.h"

#include <QString>

class TParams;

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

class TParam {
public:
    TParam(TParams* owner, const QString& name, TParamType paramType = ptInput,
           TFieldType dataType = TFieldType::ftUnknown);

    const QString& Name() const { return m_name; }
    TFieldType DataType() const { return m_dataType; }
    void SetDataType(TFieldType type);      // converts a value already held
    TParamType ParamType() const { return m_paramType; }
    void SetParamType(TParamType type) { m_paramType = type; }

    // Empty (never assigned) and Null both count as null.
    bool IsNull() const { return m_value.isNull() || m_value.isEmpty(); }
    const Variant& Value() const { return m_value; }
    QString AsString() const { return VarToStr(m_value); }
    int AsInteger() const;
    int AsSmallInt() const { return AsInteger(); }
    double AsFloat() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;

    // Raise EConvertError or EVariantTypeCastError when the value does not
    // convert to the declared type; the parameter then keeps its old value.
    void SetValue(const Variant& value);
    // The typed setters declare the type, as the class library's do.
    void SetAsString(const QString& value);
    void SetAsSmallInt(int value);            // kept to 16 bits
    void SetAsInteger(int value);
    void SetAsFloat(double value);
    void SetAsDate(TDateTime value);
    void SetAsDateTime(TDateTime value);
    void Clear();                               // back to Null

    // Copies type and value (not the name).
    void Assign(const TParam& other);

private:
    friend class TParams;
    void store(const Variant& value, TFieldType type);

    TParams* m_owner;
    QString m_name;
    TParamType m_paramType;
    TFieldType m_dataType;
    Variant m_value;
};

// The type a parameter takes from an untyped value.
TFieldType FieldTypeOfVariant(const Variant& value);
// A value converted to a field type, by the class library's variant rules.
Variant VariantAsFieldType(const Variant& value, TFieldType type);
