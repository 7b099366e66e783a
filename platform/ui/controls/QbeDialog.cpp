/*
 * Lets the user build rows of field, comparison and value plus an ordering, and converts the typed
 * text to the fields' types. Choosing a field refills the comparisons of its row through
 * fillOperators, and choosing a comparison enables the value edits it needs through
 * updateValueEdits. Aceptar runs acceptChoices, which passes the rows to readRow and closes the
 * dialog once they all convert. The field and order combos start with a blank entry, so a combo
 * index is one more than the index in m_fields.
 */
#include "QbeDialog.h"

#include "Dialogs.h"
#include "Field.h"
#include "Param.h"
#include "SysUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct TOperatorText {
    TQbeOperator op;
    const char* text;
    bool textOnly;   // offered for text fields only
};

// The order here is the order in the combo; the first entry is the fallback when an earlier choice
// is no longer offered.
const TOperatorText kOperators[] = {
    {TQbeOperator::Equal, "=", false},
    {TQbeOperator::NotEqual, "<>", false},
    {TQbeOperator::Less, "<", false},
    {TQbeOperator::LessEqual, "<=", false},
    {TQbeOperator::Greater, ">", false},
    {TQbeOperator::GreaterEqual, ">=", false},
    {TQbeOperator::Contains, "Contiene", true},
    {TQbeOperator::StartsWith, "Empieza por", true},
    {TQbeOperator::Between, "Entre", false},
    {TQbeOperator::IsEmpty, "Está vacío", false},
};

bool isDateType(TFieldType type)
{
    return type == TFieldType::ftDate || type == TFieldType::ftDateTime;
}

} // namespace

TQbeDialog::TQbeDialog(const QVector<TQbeField>& fields, const TFormatSettings& dates, QWidget* parent)
    : QDialog(parent), m_fields(fields), m_dates(dates)
{
    setWindowTitle(QStringLiteral("Selección y ordenamientos"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Condiciones (se cumplen todas)"), this));
    m_rowsLayout = new QVBoxLayout;
    layout->addLayout(m_rowsLayout);
    m_addRow = new QPushButton(QStringLiteral("Agregar condición"), this);
    layout->addWidget(m_addRow, 0, Qt::AlignLeft);

    auto* orderLine = new QHBoxLayout;
    orderLine->addWidget(new QLabel(QStringLiteral("Ordenar por"), this));
    m_order = new QComboBox(this);
    m_order->addItem(QString());
    for (const TQbeField& f : m_fields)
        m_order->addItem(f.Label, f.Name);
    orderLine->addWidget(m_order, 1);
    m_descending = new QCheckBox(QStringLiteral("Descendente"), this);
    orderLine->addWidget(m_descending);
    layout->addLayout(orderLine);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("Aceptar"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);

    connect(m_addRow, &QPushButton::clicked, this, [this] { addRow(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { acceptChoices(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    addRow();
}

QString TQbeDialog::OrderField() const
{
    return m_order->currentData().toString();
}

bool TQbeDialog::OrderDescending() const
{
    return m_descending->isChecked();
}

void TQbeDialog::addRow()
{
    Row row;
    auto* line = new QHBoxLayout;
    row.field = new QComboBox(this);
    row.field->addItem(QString());
    for (const TQbeField& f : m_fields)
        row.field->addItem(f.Label, f.Name);
    row.op = new QComboBox(this);
    row.value = new QLineEdit(this);
    row.value2 = new QLineEdit(this);
    row.value2->setPlaceholderText(QStringLiteral("hasta"));
    line->addWidget(row.field, 2);
    line->addWidget(row.op, 1);
    line->addWidget(row.value, 2);
    line->addWidget(row.value2, 2);
    m_rowsLayout->addLayout(line);
    m_rows << row;
    // Filled before the signals are connected, so this first fill calls updateValueEdits just
    // once, at its end.
    fillOperators(row);
    // Row holds only pointers, so the copies in these lambdas keep working when m_rows grows and
    // moves its elements.
    connect(row.field, &QComboBox::currentIndexChanged, this, [this, row] { fillOperators(row); });
    connect(row.op, &QComboBox::currentIndexChanged, this, [this, row] { updateValueEdits(row); });
}

// Text comparisons make sense on text columns only.
void TQbeDialog::fillOperators(const Row& row)
{
    // The blank entry gives -1, which counts as text and so offers all ten comparisons.
    const int index = row.field->currentIndex() - 1;
    const bool text = index < 0 || IsStringType(m_fields[index].Type);
    const QVariant chosen = row.op->currentData();
    row.op->clear();
    for (const TOperatorText& o : kOperators) {
        if (!o.textOnly || text)
            row.op->addItem(QString::fromUtf8(o.text), int(o.op));
    }
    // The earlier comparison is kept by its value, not its position: going from a text to a number
    // field moves Entre from 8 to 6, while Contiene is not found, gives -1 and becomes 0, "=".
    row.op->setCurrentIndex(std::max(0, row.op->findData(chosen)));
    updateValueEdits(row);
}

void TQbeDialog::updateValueEdits(const Row& row)
{
    const auto op = TQbeOperator(row.op->currentData().toInt());
    row.value->setEnabled(op != TQbeOperator::IsEmpty);
    row.value2->setEnabled(op == TQbeOperator::Between);
}

Variant TQbeDialog::convert(const QString& text, TFieldType type) const
{
    // Both date types are read as a plain date, in the format given to the constructor. Text is
    // kept as typed, blanks included; other types are trimmed before conversion.
    if (isDateType(type))
        return Variant::Date(StrToDate(text.trimmed(), m_dates));
    if (IsStringType(type))
        return Variant(text);
    return VariantAsFieldType(Variant(text.trimmed()), type);
}

// A row without a field, or without the value its comparison needs, is left out.
bool TQbeDialog::readRow(const Row& row, QVector<TQbeCondition>& into)
{
    const int index = row.field->currentIndex() - 1;
    if (index < 0)
        return true;
    TQbeCondition c;
    c.Field = m_fields[index].Name;
    c.Type = m_fields[index].Type;
    c.Operator = TQbeOperator(row.op->currentData().toInt());
    if (c.Operator != TQbeOperator::IsEmpty) {
        if (row.value->text().isEmpty() || (c.Operator == TQbeOperator::Between && row.value2->text().isEmpty()))
            return true;
        // Follows the edit being converted, so that when the second bound throws, the message
        // quotes its text and the focus goes there.
        QLineEdit* current = row.value;
        try {
            c.Value = convert(row.value->text(), c.Type);
            current = row.value2;
            if (c.Operator == TQbeOperator::Between)
                c.Value2 = convert(row.value2->text(), c.Type);
        } catch (const Exception&) {
            MessageDlg(QStringLiteral("\"%1\" no es un valor válido para %2")
                           .arg(current->text(), m_fields[index].Label),
                       mtError, mbOK);
            current->setFocus();
            return false;
        }
    }
    into << c;
    return true;
}

void TQbeDialog::acceptChoices()
{
    // Collected apart and stored only when every row converts, so a failing row leaves the dialog
    // open and m_conditions as it was.
    QVector<TQbeCondition> conditions;
    for (const Row& row : m_rows) {
        if (!readRow(row, conditions))
            return;
    }
    m_conditions = conditions;
    accept();
}
