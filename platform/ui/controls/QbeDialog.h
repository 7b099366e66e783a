#pragma once
// The query-by-example dialog of the selection button: rows of field,
// comparison and value, joined with AND, and an ordering. It only collects
// and converts the user's choices; the button turns them into SQL with every
// value as a bound parameter.
#include "DataPacket.h"
#include "FormatSettings.h"
#include "Variant.h"

#include <QDialog>
#include <QString>
#include <QVector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

enum class TQbeOperator { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Contains, StartsWith, Between, IsEmpty };

struct TQbeField {
    QString Name;
    QString Label;
    TFieldType Type = TFieldType::ftString;
};

struct TQbeCondition {
    QString Field;
    TFieldType Type = TFieldType::ftString;
    TQbeOperator Operator = TQbeOperator::Equal;
    Variant Value;    // converted to the field's type
    Variant Value2;   // upper bound of Between
};

class TQbeDialog : public QDialog {
public:
    // dates: the format settings values of date fields are read with.
    TQbeDialog(const QVector<TQbeField>& fields, const TFormatSettings& dates, QWidget* parent = nullptr);

    // Valid after acceptance: the rows with a field and a value, in order.
    const QVector<TQbeCondition>& Conditions() const { return m_conditions; }
    QString OrderField() const;      // empty: no ordering
    bool OrderDescending() const;

    // The widgets, for the tests that drive them.
    int RowCount() const { return m_rows.size(); }
    QComboBox* FieldCombo(int row) const { return m_rows[row].field; }
    QComboBox* OperatorCombo(int row) const { return m_rows[row].op; }
    QLineEdit* ValueEdit(int row) const { return m_rows[row].value; }
    QLineEdit* Value2Edit(int row) const { return m_rows[row].value2; }
    QPushButton* AddRowButton() const { return m_addRow; }
    QComboBox* OrderCombo() const { return m_order; }
    QCheckBox* DescendingCheck() const { return m_descending; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

private:
    struct Row {
        QComboBox* field;
        QComboBox* op;
        QLineEdit* value;
        QLineEdit* value2;
    };

    void addRow();
    void fillOperators(const Row& row);
    void updateValueEdits(const Row& row);
    void acceptChoices();
    bool readRow(const Row& row, QVector<TQbeCondition>& into);
    Variant convert(const QString& text, TFieldType type) const;

    QVector<TQbeField> m_fields;
    TFormatSettings m_dates;
    QVector<Row> m_rows;
    QVector<TQbeCondition> m_conditions;
    QVBoxLayout* m_rowsLayout;
    QPushButton* m_addRow;
    QComboBox* m_order;
    QCheckBox* m_descending;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
