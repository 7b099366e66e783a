/*
 * A button that narrows and orders a dataset by rewriting its SQL and opening it again. Click
 * shows the dialog, applyDialog turns the choices into condition lines, bindings and an ordering,
 * and reopen puts the conditions after the base statement and binds the values by name. Vquery
 * takes the same path with a ready-made condition. m_base is the statement without selections and
 * m_rebuilt the one last written, so each selection starts from the base and replaces the previous
 * one.
 */
#include "VLDBQbe.h"

#include "Field.h"
#include "Forms.h"
#include "Param.h"
#include "QbeStatement.h"
#include "SClientDataSet.h"
#include "StrUtils.h"
#include "SysUtils.h"


std::function<void(TQbeDialog& dialog)> TVLDBQbe::DialogHook;

namespace {

const QStringList kAuditFields = {QStringLiteral("ACT_USUA"), QStringLiteral("ACT_HORA"),
                                  QStringLiteral("ACT_ESTA")};

void setLines(TStringList& sql, const QStringList& lines)
{
    sql.Clear();
    for (const QString& line : lines)
        sql.Add(line);
}

void bind(TParam* param, TFieldType type, const Variant& value)
{
    switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftWideString:
    case TFieldType::ftMemo:
        param->SetAsString(value.toString());
        break;
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
        param->SetAsDate(value.toDate());
        break;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftSingle:
        param->SetAsFloat(value.toDouble());
        break;
    case TFieldType::ftBoolean:
        param->SetAsInteger(value.toBool() ? 1 : 0);
        break;
    default: {
        // Codes of 15 digits pass as doubles, which hold them exactly.
        const qint64 v = value.toInt64();
        if (v >= INT32_MIN && v <= INT32_MAX)
            param->SetAsInteger(int(v));
        else
            param->SetAsFloat(double(v));
        break;
    }
    }
}

} // namespace

TVLDBQbe::TVLDBQbe(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] { Application->RunHandler([this] { Click(); }); });
}

void TVLDBQbe::SetDataset(SClientDataSet* dataset)
{
    m_dataset = dataset;
    m_base = dataset ? dataset->SQL().Lines() : QStringList();
    m_rebuilt = m_base;
    m_conditions.clear();
    m_order.clear();
    m_bindings.clear();
}

void TVLDBQbe::Inicializar(bool administrador)
{
    m_administrador = administrador;
    m_conditions.clear();
    m_order.clear();
    m_bindings.clear();
}

// A statement the form changed after handing the dataset over becomes the new base.
void TVLDBQbe::adoptStatementChanges()
{
    // Compared with what reopen last wrote, so the lines added by a selection are not taken for a
    // change made by the form.
    if (m_dataset->SQL().Lines() != m_rebuilt) {
        m_base = m_dataset->SQL().Lines();
        m_rebuilt = m_base;
    }
}

void TVLDBQbe::Vquery(const QString& condition)
{
    if (!m_dataset)
        throw Exception(QStringLiteral("El botón de selección no tiene dataset"));
    adoptStatementChanges();
    m_conditions.clear();
    m_bindings.clear();
    m_order.clear();
    // The text is appended as it is, so it must bring its own WHERE or AND; empty text reopens the
    // base statement.
    if (!condition.isEmpty())
        m_conditions << condition;
    reopen();
}

QVector<TQbeField> TVLDBQbe::dialogFields() const
{
    QVector<TQbeField> fields;
    for (const auto& f : m_dataset->Fields()) {
        const QString name = f->FieldName().toUpper();
        // Fields that are not plain data have no column to compare in SQL, and the audit columns
        // are offered to administrators only.
        if (f->FieldKind() != fkData || ExcluirCampos.Lines().contains(name, Qt::CaseInsensitive)
            || (!m_administrador && kAuditFields.contains(name)))
            continue;
        fields << TQbeField{f->FieldName(), f->DisplayLabel(), f->DataType()};
    }
    return fields;
}

TFormatSettings TVLDBQbe::dateSettings() const
{
    TFormatSettings fs = FormatSettings;
    const QString format = Trim(FormatoFecha);
    if (!format.isEmpty()) {
        fs.ShortDateFormat = format;
        // The first character that is not a letter becomes the separator: dd-mm-yyyy gives '-'. A
        // format of letters alone keeps the global one.
        for (const QChar c : format) {
            if (!c.isLetter()) {
                fs.DateSeparator = c;
                break;
            }
        }
    }
    return fs;
}

void TVLDBQbe::Click()
{
    // Runs before the dataset check, so the handler can still assign the dataset or change its
    // statement.
    if (OnClick)
        OnClick(this);
    if (!m_dataset)
        throw Exception(QStringLiteral("El botón de selección no tiene dataset"));
    adoptStatementChanges();
    // The dialog offers the dataset's fields: a dataset never opened is opened empty first.
    if (m_dataset->FieldCount() == 0)
        Vquery(Tag == 1 ? QStringLiteral(" AND 1=0 ") : QStringLiteral(" WHERE 1=0 "));

    TQbeDialog dialog(dialogFields(), dateSettings(), window());
    TNotifyEvent hook;
    if (DialogHook)
        hook = [&dialog] { DialogHook(dialog); };
    if (Application->ExecModal(dialog, hook) != QDialog::Accepted)
        return;
    applyDialog(dialog);
    reopen();
}

QString TVLDBQbe::addBinding(TFieldType type, const Variant& value)
{
    // Numbered by position, PQBE1, PQBE2 and so on; names stay unique because m_bindings is
    // emptied whenever the conditions are rebuilt. The value travels as a parameter, not in the
    // SQL text.
    const QString name = QStringLiteral("PQBE%1").arg(m_bindings.size() + 1);
    m_bindings << TBinding{name, type, value};
    return QLatin1Char(':') + name;
}

QString TVLDBQbe::conditionText(const TQbeCondition& c, const QString& expression)
{
    const bool text = IsStringType(c.Type);
    auto value = [&](const Variant& v) {
        // With SQLUpperCase set, only the typed value is raised to capitals; the column is
        // compared as stored.
        return text && SQLUpperCase ? Variant(AnsiUpperCase(v.toString())) : v;
    };
    switch (c.Operator) {
    case TQbeOperator::Equal: return expression + QStringLiteral(" = ") + addBinding(c.Type, value(c.Value));
    case TQbeOperator::NotEqual: return expression + QStringLiteral(" <> ") + addBinding(c.Type, value(c.Value));
    case TQbeOperator::Less: return expression + QStringLiteral(" < ") + addBinding(c.Type, value(c.Value));
    case TQbeOperator::LessEqual: return expression + QStringLiteral(" <= ") + addBinding(c.Type, value(c.Value));
    case TQbeOperator::Greater: return expression + QStringLiteral(" > ") + addBinding(c.Type, value(c.Value));
    case TQbeOperator::GreaterEqual: return expression + QStringLiteral(" >= ") + addBinding(c.Type, value(c.Value));
    // Text searches ignore letter case on every engine.
    case TQbeOperator::Contains:
        // Contains "per" on A.NOMBRE gives UPPER(A.NOMBRE) LIKE :PQBE1 with %PER% as the value.
        return QStringLiteral("UPPER(%1) LIKE ").arg(expression)
               + addBinding(c.Type, QLatin1Char('%') + AnsiUpperCase(c.Value.toString()) + QLatin1Char('%'));
    case TQbeOperator::StartsWith:
        return QStringLiteral("UPPER(%1) LIKE ").arg(expression)
               + addBinding(c.Type, AnsiUpperCase(c.Value.toString()) + QLatin1Char('%'));
    case TQbeOperator::Between: {
        // Bound in a statement of its own, because C++ does not fix the order in which the
        // operands of + are evaluated; this way the lower bound gets the lower number.
        const QString low = addBinding(c.Type, value(c.Value));
        return expression + QStringLiteral(" BETWEEN ") + low + QStringLiteral(" AND ")
               + addBinding(c.Type, value(c.Value2));
    }
    case TQbeOperator::IsEmpty:
        // Empty text may be stored as NULL or as '', so both count; other types have only NULL.
        return text ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(expression)
                    : expression + QStringLiteral(" IS NULL");
    }
    return {};
}

void TVLDBQbe::applyDialog(const TQbeDialog& dialog)
{
    // Read from the base, so lines of an earlier selection play no part. A field not named in the
    // select list, as under SELECT *, keeps its own name.
    const QHash<QString, QString> expressions = SelectListExpressions(m_base.join(QLatin1Char('\n')));
    auto expressionOf = [&](const QString& field) { return expressions.value(field.toUpper(), field); };
    m_conditions.clear();
    m_bindings.clear();
    for (const TQbeCondition& c : dialog.Conditions()) {
        // With Tag 1 the base is taken to have its WHERE already, so every condition starts with
        // AND; otherwise the first starts with WHERE and the rest with AND.
        const bool first = m_conditions.isEmpty() && Tag != 1;
        m_conditions << (first ? QStringLiteral(" WHERE ") : QStringLiteral(" AND "))
                            + conditionText(c, expressionOf(c.Field));
    }
    m_order.clear();
    if (!dialog.OrderField().isEmpty())
        m_order = QStringLiteral(" ORDER BY ") + expressionOf(dialog.OrderField())
                  + (dialog.OrderDescending() ? QStringLiteral(" DESC") : QString());
}

QStringList TVLDBQbe::companyLines()
{
    if (Tag != 1 || Trim(Empresa).isEmpty())
        return {};
    const QString alias = FirstTableAlias(m_base.join(QLatin1Char('\n')));
    return {QStringLiteral(" AND %1.COD_EMPR = :PQBEEMPR").arg(alias)};
}

void TVLDBQbe::reopen()
{
    SClientDataSet* ds = m_dataset;
    ds->Close();
    const QStringList company = companyLines();
    // The SQL comes first, since the parameters bound below are named in it. With Tag 1, Empresa 3
    // and one condition, the base is followed by AND A.COD_EMPR = :PQBEEMPR and then by the
    // condition with :PQBE1.
    setLines(ds->SQL(), m_base + company + m_conditions);
    if (!company.isEmpty())
        ds->ParamByName(QStringLiteral("PQBEEMPR"))->SetAsInteger(StrToInt(Trim(Empresa)));
    for (const TBinding& b : m_bindings)
        bind(ds->ParamByName(b.Name), b.Type, b.Value);
    // Recorded before the ordering and before what the handlers add, so restore can remove both.
    m_rebuilt = ds->SQL().Lines();

    const auto beforeOpen = ds->BeforeOpen;
    auto restore = [&] {
        ds->BeforeOpen = beforeOpen;
        setLines(ds->SQL(), m_rebuilt);
    };
    // The ordering closes the statement, after the lines of this opening.
    if (!m_order.isEmpty()) {
        const QString order = m_order;
        // The dataset's own handler goes first, because it may add lines, and ORDER BY has to come
        // after them.
        ds->BeforeOpen = [beforeOpen, order](TDataSet* dataSet) {
            if (beforeOpen)
                beforeOpen(dataSet);
            static_cast<SClientDataSet*>(dataSet)->SQL().Add(order);
        };
    }
    try {
        if (OnSetupParametros)
            OnSetupParametros(this);
        ds->Open();
    } catch (...) {
        // Needed on failure too: a wrapper left in BeforeOpen would be wrapped again next time and
        // add ORDER BY twice.
        restore();
        throw;
    }
    restore();
}
