#pragma once
// A column of a dataset as the code sees it: name, type, display label and the
// typed accessors that read and write the value of the dataset's active record.
#include "DataPacket.h"
#include "Variant.h"

#include <QString>
#include <functional>

class TDataSet;

enum TFieldKind { fkData, fkCalculated, fkLookup };

class TField {
public:
    TField(TDataSet* dataSet, const QString& fieldName, TFieldType dataType, int size, TFieldKind kind);

    TDataSet* DataSet() const { return m_dataSet; }
    const QString& FieldName() const { return m_fieldName; }
    TFieldType DataType() const { return m_dataType; }
    int Size() const { return m_size; }
    TFieldKind FieldKind() const { return m_kind; }

    // The field name when no label was given.
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_fieldName : m_displayLabel; }
    void SetDisplayLabel(const QString& label) { m_displayLabel = label; }
    QString DisplayName() const { return DisplayLabel(); }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    int DisplayWidth() const;
    void SetDisplayWidth(int width) { m_displayWidth = width; }
    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    // Lookup definition: the value of LookupResultField in the LookupDataSet row
    // whose LookupKeyFields equal this dataset's KeyFields (names separated by ';').
    TDataSet* LookupDataSet = nullptr;
    QString KeyFields;
    QString LookupKeyFields;
    QString LookupResultField;

    // Reading: a null value reads as "", 0, 0.0, 30/12/1899 and False.
    bool IsNull() const;
    Variant Value() const;          // Null when the field has no value
    Variant AsVariant() const { return Value(); }
    QString AsString() const;
    int AsInteger() const;
    double AsFloat() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    QString Text() const { return AsString(); }
    // A value of this field as AsString shows it.
    QString FormatValue(const Variant& value) const;
    // What a grid shows for a value: OnGetText's text when set, else FormatValue.
    std::function<QString(const Variant&)> OnGetText;
    QString DisplayText(const Variant& value) const { return OnGetText ? OnGetText(value) : FormatValue(value); }

    // Writing needs the dataset in edit or insert state (calculated fields also
    // while their values are being computed). The value is converted to the
    // field's type; a string field keeps its first Size characters; an empty
    // text makes a non-string field Null.
    void SetValue(const Variant& value);
    void SetAsVariant(const Variant& value) { SetValue(value); }
    void SetAsString(const QString& value);
    void SetAsInteger(int value);
    void SetAsFloat(double value);
    void SetAsDateTime(TDateTime value);
    void SetAsBoolean(bool value);
    void SetText(const QString& value) { SetAsString(value); }
    void Clear();

    // The value converted to this field's type (used for values from packets too).
    Variant Convert(const Variant& value) const;

private:
    friend class TDataSet;
    TDataSet* m_dataSet;
    QString m_fieldName;
    TFieldType m_dataType;
    int m_size;
    TFieldKind m_kind;
    int m_slot = -1;     // column of the record (data fields) or calculated slot
    QString m_displayLabel;
    bool m_visible = true;
    int m_displayWidth = 0;
    bool m_required = false;
    bool m_readOnly = false;
    int m_tag = 0;
    bool m_persistent = false;  // declared by the code, not made at opening
};

bool IsStringType(TFieldType type);
bool IsNumericType(TFieldType type);
