/*
 * Converts between what a database engine delivers or expects and the program's typed variants,
 * and checks a parsed statement before it runs. A column's declared type gives a field, whose type
 * then decides how ValueForField reads each raw value; ParamText goes the other way for
 * parameters. The functions share no state, and bad dates or refused statements raise
 * EDatabaseError.
 */
#include "DbValues.h"
#include "DbDates.h"
#include "SysUtils.h"
#include <QRegularExpression>

TPacketField FieldFromDeclaredType(const QString& name, const QString& declaredType)
{
    TPacketField field;
    field.name = name.toUpper();
    const QString t = declaredType.toUpper();
    static const QRegularExpression sizeRe(QStringLiteral("\\(\\s*(\\d+)"));
    // The order matters because names are found as substrings: "SMALLINT" and "BIGINT" contain
    // "INT", and "DATETIME" contains "DATE", so the longer names come first. A name that matches
    // nothing keeps the type a new TPacketField starts with.
    if (t.contains(QLatin1String("SMALLINT")))
        field.type = TFieldType::ftSmallint;
    else if (t.contains(QLatin1String("BIGINT")))
        field.type = TFieldType::ftLargeint;
    else if (t.contains(QLatin1String("INT")))
        field.type = TFieldType::ftInteger;
    else if (t.contains(QLatin1String("BOOL")))
        field.type = TFieldType::ftBoolean;
    else if (t.contains(QLatin1String("DATETIME")) || t.contains(QLatin1String("TIMESTAMP")))
        field.type = TFieldType::ftDateTime;
    else if (t.contains(QLatin1String("DATE")))
        field.type = TFieldType::ftDate;
    else if (t.contains(QLatin1String("CHAR")))
        field.type = TFieldType::ftString;
    else if (t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB")))
        field.type = TFieldType::ftMemo;
    else if (t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("BYTEA")))
        field.type = TFieldType::ftBlob;
    else if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB"))
             || t.contains(QLatin1String("NUMERIC")) || t.contains(QLatin1String("DECIMAL")))
        field.type = TFieldType::ftFloat;
    if (field.type == TFieldType::ftString) {
        // Takes the first number after a parenthesis: "VARCHAR(12)" gives 12, a plain "VARCHAR"
        // gives 0.
        QRegularExpressionMatch m = sizeRe.match(t);
        field.size = m.hasMatch() ? m.captured(1).toInt() : 0;
    }
    return field;
}

Variant ValueForField(const TPacketField& field, const Variant& raw)
{
    // Tested before the switch, so that a missing value stays Null in every field type instead of
    // being converted to something like 0 or false.
    if (raw.isNull() || raw.isEmpty())
        return Variant::Null();
    switch (field.type) {
    case TFieldType::ftSmallint:
        return Variant::SmallInt(int16_t(raw.toInt()));
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
        return Variant(raw.toInt());
    case TFieldType::ftLargeint:
        return Variant(raw.toInt64());
    case TFieldType::ftBoolean:
        // A number is true unless it is 0; text is true only as "t", the way PostgreSQL prints a
        // Boolean.
        return Variant(raw.isNumeric() ? raw.toInt() != 0 : raw.toString() == QLatin1String("t"));
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
        return Variant(raw.toDouble());
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
    case TFieldType::ftTime: {
        TDateTime value;
        // Text that is no date raises an error naming the column, so one such value stops the
        // conversion of its row.
        if (!TryDbTextToDate(raw.toString(), value))
            throw EDatabaseError(QStringLiteral("Fecha inválida en la columna %1: %2").arg(field.name, raw.toString()));
        return Variant::Date(value);
    }
    case TFieldType::ftBlob:
        return Variant(raw.toByteArray());
    default:
        return Variant(raw.toString());
    }
}

QString ParamText(const Variant& value)
{
    switch (value.type()) {
    case VarType::Date:
        return DateToDbText(value.toDate());
    case VarType::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
        // Seventeen significant digits let a double be read back unchanged; 0.1 is written as
        // 0.10000000000000001.
        return QString::number(value.toDouble(), 'g', 17);
    default:
        return value.toString();
    }
}

void CheckStatement(const TParsedStatement& statement, int valueCount, bool readOnly)
{
    // Looks at the first word alone, past leading spaces and parentheses, so "(SELECT 1)" passes;
    // the word boundary keeps out longer words such as "SELECTED".
    static const QRegularExpression query(QStringLiteral("^[\\s(]*(SELECT|WITH)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (readOnly && !query.match(statement.text).hasMatch())
        throw EDatabaseError(QStringLiteral("El proveedor sólo ejecuta consultas (SELECT)"));
    if (statement.multipleStatements)
        throw EDatabaseError(QStringLiteral("Sólo se admite una sentencia SQL por llamada"));
    CheckValueCount(statement, valueCount);
}

void CheckValueCount(const TParsedStatement& statement, int valueCount)
{
    // Counts occurrences, not distinct names: "a = :x OR b = :x" needs two values.
    if (statement.params.size() != valueCount)
        throw EDatabaseError(QStringLiteral("La sentencia tiene %1 parámetros y se recibieron %2 valores")
                                 .arg(statement.params.size())
                                 .arg(valueCount));
}

QString TooManyRowsMessage(int limit)
{
    return QStringLiteral("La consulta devuelve más de %1 registros: precise sus condiciones").arg(limit);
}

QString TooManyBytesMessage(qint64 limit)
{
    // Divides as a double to keep fractions: 268435456 bytes print as 256 and 1572864 as 1.5.
    return QStringLiteral("La consulta devuelve más de %1 MiB de datos: precise sus condiciones")
        .arg(QString::number(double(limit) / (1 << 20)));
}
