/*
 * Runs nine SELECTs, turns their rows into hash maps and then walks the selection's keys, counting
 * the values a report would take from them. The maps of bases, contracts and accounts hold row
 * numbers rather than rows, so the packets must stay unchanged until the join ends. One clock
 * spans the queries, the building of the maps and the join.
 */
#include "BenchDataSourceFloor.h"

#include <QElapsedTimer>
#include <QHash>

namespace {

using TKey = std::pair<qint64, QString>;

// Employee 2000000001 with contract 1 gives "2000000001|1". The join builds its key by hand in the
// same form, so a change here has to be made there too, or no contract is found.
QString Key(const Variant& employee, const Variant& contract)
{
    return QString::number(employee.toInt64()) + QLatin1Char('|') + contract.toString();
}

} // namespace

TDataSourceFloor MeasureDataSourceFloor(TDbConnection& db, int company, int prototype, TDateTime cutOff,
                                        const std::vector<std::pair<qint64, QString>>& keys)
{
    QElapsedTimer timer;
    timer.start();
    // The date is bound twice below, since the statement names it :D and :D2.
    const Variant c(company), d = Variant::Date(cutOff);
    // The run's prototype keeps the bases read near those of the selection;
    // the other tables are read whole for the company, about twice the rows
    // the selection's employees have there.
    const TDataPacket bases = db.Query(QStringLiteral(
        "SELECT COD_EMPL, NRO_CONT, COD_CONC, VAL_BASE, FEC_LIQU FROM NM_BASES WHERE COD_EMPR = :C AND PRO_CESO = 'C'"
        " AND CON_LIQU = 1560 AND COD_PROT = :P AND (FEC_LIQU = :D OR FEC_BASE = :D2)"), {c, Variant(prototype), d, d});
    const TDataPacket concepts = db.Query(QStringLiteral("SELECT COD_CONC, NOM_CONC FROM NM_CONCE WHERE COD_EMPR = :C"), {c});
    const TDataPacket contracts = db.Query(QStringLiteral(
        "SELECT COD_EMPL, NRO_CONT, COD_CARG, COD_NIV4 FROM NM_CONTR WHERE COD_EMPR = :C"), {c});
    const TDataPacket positions = db.Query(QStringLiteral(
        "SELECT COD_CARG, NOM_CARG FROM BI_CARGO WHERE COD_EMPR = :C AND IND_ACTI = 'A'"), {c});
    const TDataPacket units = db.Query(QStringLiteral(
        "SELECT COD_NIVE, IDE_NIVE FROM GN_ANIVE WHERE COD_EMPR = :C AND IDE_ARBO = 'BI' AND COD_ARBO = 3 AND NUM_NIVE = 4"), {c});
    const TDataPacket levels = db.Query(QStringLiteral(
        "SELECT COD_NIVE, IDE_NIVE, NOM_NIVE FROM GN_NIVEL WHERE COD_EMPR = :C"), {c});
    const TDataPacket accounts = db.Query(QStringLiteral(
        "SELECT COD_EMPL, NRO_CONT, COD_ENTI FROM NM_CUENT WHERE COD_EMPR = :C AND TIP_ENTI = 'AFC'"), {c});
    const TDataPacket funds = db.Query(QStringLiteral(
        "SELECT COD_ENTI, NOM_ENTI FROM NM_ENTID WHERE COD_EMPR = :C AND TIP_ENTI = 'AFC' AND COD_SUCU = 0"), {c});
    const TDataPacket names = db.Query(QStringLiteral(
        "SELECT COD_EMPL, NOM_EMPL, APE_EMPL FROM BI_EMPLE WHERE COD_EMPR = :C"), {c});

    QHash<qint64, QString> conceptName, fundName, fullName;
    for (const QVector<Variant>& r : concepts.rows)
        conceptName.insert(r[0].toInt64(), r[1].toString());
    for (const QVector<Variant>& r : funds.rows)
        fundName.insert(r[0].toInt64(), r[1].toString());
    for (const QVector<Variant>& r : names.rows)
        fullName.insert(r[0].toInt64(), r[1].toString() + QLatin1Char(' ') + r[2].toString());
    QHash<QString, QString> positionName, levelName;
    for (const QVector<Variant>& r : positions.rows)
        positionName.insert(r[0].toString(), r[1].toString());
    // A level is known by its code and its identifier together, so both go into the key.
    for (const QVector<Variant>& r : levels.rows)
        levelName.insert(r[0].toString() + QLatin1Char('|') + r[1].toString(), r[2].toString());
    QHash<qint64, QString> unitName;
    // Needs levelName filled first. A unit without a matching level gets an empty name, which the
    // join then counts as nothing found.
    for (const QVector<Variant>& r : units.rows)
        unitName.insert(r[0].toInt64(), levelName.value(r[0].toString() + QLatin1Char('|') + r[1].toString()));
    // A contract can have several bases, so its key leads to a list of row numbers.
    QHash<QString, std::vector<int>> basesOf;
    for (int i = 0; i < bases.rows.size(); ++i)
        basesOf[Key(bases.rows[i][0], bases.rows[i][1])].push_back(i);
    // Insert replaces, so if a key came twice the later row would win.
    QHash<QString, int> contractOf, accountOf;
    for (int i = 0; i < contracts.rows.size(); ++i)
        contractOf.insert(Key(contracts.rows[i][0], contracts.rows[i][1]), i);
    for (int i = 0; i < accounts.rows.size(); ++i)
        accountOf.insert(Key(accounts.rows[i][0], accounts.rows[i][1]), i);

    TDataSourceFloor floor;
    for (const TKey& k : keys) {
        const QString key = QString::number(k.first) + QLatin1Char('|') + k.second;
        // A key without bases yields an empty list and adds nothing.
        for (int b : basesOf.value(key))
            floor.values += !conceptName.value(bases.rows[b][2].toInt64()).isEmpty() + !bases.rows[b][3].isNull();
        if (const auto it = contractOf.constFind(key); it != contractOf.cend()) {
            const QVector<Variant>& r = contracts.rows[*it];
            floor.values += !positionName.value(r[2].toString()).isEmpty() + !unitName.value(r[3].toInt64()).isEmpty();
        }
        if (const auto it = accountOf.constFind(key); it != accountOf.cend())
            floor.values += !fundName.value(accounts.rows[*it][2].toInt64()).isEmpty();
        // The full name always contains the joining space, so this counts an employee whose row
        // was found even if both name columns are empty.
        floor.values += !fullName.value(k.first).isEmpty();
    }
    // Read after the join, so the time includes it; nanoseconds become milliseconds.
    floor.ms = double(timer.nsecsElapsed()) / 1e6;
    return floor;
}
