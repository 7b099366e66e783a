/*
 * Turns the rows of a delta packet into parameterized INSERT, DELETE and UPDATE statements run in
 * one transaction. ApplyDelta checks the packet's shape first, because the row writers index cells
 * by field position without testing, then reads the target table's columns once and sends each row
 * to the writer its state asks for. Fields the table lacks are ignored. An update or delete that
 * does not touch exactly one row raises an error before the commit.
 */
#include "DeltaResolver.h"
#include "SysUtils.h"
#include <QRegularExpression>
#include <QSet>

namespace {

struct TableColumns {
    QString table;
    QSet<QString> names;  // upper case
};

TableColumns columnsOf(TDbConnection& db, const QString& table)
{
    TableColumns columns{table, {}};
    for (const TPacketField& f : db.Query(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table)).fields)
        columns.names.insert(f.name.toUpper());
    return columns;
}

bool comparable(const TPacketField& f)
{
    return f.type != TFieldType::ftBlob && f.type != TFieldType::ftMemo;
}

// "A = :p AND B IS NULL ..." over the original values of a row.
QString whereOriginal(const TDataPacket& delta, const TableColumns& columns, const QVector<Variant>& row,
                      QVector<Variant>& values)
{
    QStringList conditions;
    for (int c = 0; c < delta.fields.size(); ++c) {
        const TPacketField& f = delta.fields[c];
        // Skips fields the table does not have, blobs and memos, and cells that carry no value. An
        // empty cell is not the same as a null one, which is compared below.
        if (!columns.names.contains(f.name.toUpper()) || !comparable(f) || row[c].isEmpty())
            continue;
        // In SQL "A = NULL" matches no row, so a null original needs IS NULL and takes no
        // parameter.
        if (row[c].isNull()) {
            conditions << QStringLiteral("%1 IS NULL").arg(f.name);
        } else {
            // The parameter number is the position in `values`, which may already hold the SET
            // values of an update: after two of them the first condition uses :P2. The SET list
            // must therefore be built first.
            conditions << QStringLiteral("%1 = :P%2").arg(f.name).arg(values.size());
            values << row[c];
        }
    }
    if (conditions.isEmpty())
        throw EDatabaseError(QStringLiteral("El registro no tiene valores con los que ubicarlo"));
    return conditions.join(QStringLiteral(" AND "));
}

void expectOneRow(qint64 affected)
{
    // Zero means no row still has the original values; more than one means they do not single out
    // a row.
    if (affected != 1)
        throw EDatabaseError(QStringLiteral("El registro fue modificado o borrado por otro usuario"));
}

void insertRow(TDbConnection& db, const TDataPacket& delta, const TableColumns& columns, const QVector<Variant>& row)
{
    QStringList names, marks;
    QVector<Variant> values;
    for (int c = 0; c < delta.fields.size(); ++c) {
        // An empty cell is left out, so the engine applies the column's default; a null cell is
        // written as NULL.
        if (!columns.names.contains(delta.fields[c].name.toUpper()) || row[c].isEmpty())
            continue;
        names << delta.fields[c].name;
        marks << QStringLiteral(":P%1").arg(values.size());
        values << row[c];
    }
    if (names.isEmpty())
        throw EDatabaseError(QStringLiteral("El registro nuevo no tiene valores"));
    db.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(columns.table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               values);
}

void deleteRow(TDbConnection& db, const TDataPacket& delta, const TableColumns& columns, const QVector<Variant>& row)
{
    QVector<Variant> values;
    const QString where = whereOriginal(delta, columns, row, values);
    expectOneRow(db.Execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(columns.table, where), values));
}

void updateRow(TDbConnection& db, const TDataPacket& delta, const TableColumns& columns,
               const QVector<Variant>& original, const QVector<Variant>& changed)
{
    QStringList sets;
    QVector<Variant> values;
    for (int c = 0; c < delta.fields.size(); ++c) {
        // In the modified row an empty cell means unchanged, while a null cell sets the column to
        // NULL.
        if (!columns.names.contains(delta.fields[c].name.toUpper()) || changed[c].isEmpty())
            continue;
        sets << QStringLiteral("%1 = :P%2").arg(delta.fields[c].name).arg(values.size());
        values << changed[c];
    }
    if (sets.isEmpty())
        return;
    const QString where = whereOriginal(delta, columns, original, values);
    expectOneRow(db.Execute(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(columns.table, sets.join(QStringLiteral(", ")), where), values));
}

void checkFieldNames(const TDataPacket& delta)
{
    // Field names are joined into the SQL text and cannot be passed as parameters, so they must
    // look like plain identifiers.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    for (const TPacketField& f : delta.fields)
        if (!identifier.match(f.name).hasMatch())
            throw EDatabaseError(QStringLiteral("Nombre de campo inválido: %1").arg(f.name));
    if (delta.rowStates.size() != delta.rows.size())
        throw EDatabaseError(QStringLiteral("El paquete de cambios no indica el estado de cada registro"));
    for (const QVector<Variant>& row : delta.rows)
        if (row.size() != delta.fields.size())
            throw EDatabaseError(QStringLiteral("El paquete de cambios tiene registros incompletos"));
}

} // namespace

QString TableOfStatement(const QString& commandText)
{
    // Takes the first FROM followed by an identifier: "SELECT * FROM GN_USUAR U, SV_USUAR S" gives
    // GN_USUAR, and a FROM before a parenthesis is passed over.
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatch m = from.match(commandText);
    if (!m.hasMatch())
        throw EDatabaseError(QStringLiteral("No se encontró la tabla de la sentencia"));
    return m.captured(1);
}

void ApplyDelta(TDbConnection& db, const QString& commandText, const TDataPacket& delta)
{
    checkFieldNames(delta);
    TDbTransaction transaction(db);
    const TableColumns columns = columnsOf(db, TableOfStatement(commandText));
    for (int r = 0; r < delta.rows.size(); ++r) {
        const int state = delta.rowStates[r];
        if (state & rsInserted) {
            insertRow(db, delta, columns, delta.rows[r]);
        } else if (state & rsDeleted) {
            deleteRow(db, delta, columns, delta.rows[r]);
        } else if (state & rsOriginal) {
            // A modification takes two rows, originals then changes. With states original,
            // modified, inserted, row 0 pairs with row 1, the extra ++r skips row 1, and the loop
            // goes on with row 2.
            if (r + 1 >= delta.rows.size() || !(delta.rowStates[r + 1] & rsModified))
                throw EDatabaseError(QStringLiteral("Falta el registro modificado tras sus valores originales"));
            updateRow(db, delta, columns, delta.rows[r], delta.rows[r + 1]);
            ++r;
        } else if (state & rsModified) {
            throw EDatabaseError(QStringLiteral("Falta el registro original de un registro modificado"));
        }
    }
    transaction.Commit();
}
