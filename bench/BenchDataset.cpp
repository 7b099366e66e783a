/*
 * Fills a demo database with generated employees whose data follows from their index, so the same
 * size on the same starting database gives the same rows. AddBenchEmployees walks the indexes,
 * takes each one's kind from KindOf and queues its rows in five batch inserters, which share one
 * connection and one transaction. BenchCounts asks the same KindOf, which keeps the expected
 * counts in step with what is written. The demo data has to be there first, because the generated
 * rows point to its company, positions, units and concepts.
 */
#include "BenchDataset.h"

#include "DateUtils.h"
#include "DemoDatabase.h"

#include <QStringList>
#include <array>

namespace {

// Multi-row INSERTs with bound values: one round trip per batch keeps
// PostgreSQL fast and both engines linear in the number of rows.
class TBatchInsert {
public:
    // Builds the fixed parts of the statement once; three columns give the row pattern "(:v, :v,
    // :v)". The markers share one name, so only the order of the values ties them to the columns.
    TBatchInsert(TDbConnection& db, const QString& table, const QStringList& columns)
        : m_db(db)
    {
        m_head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(QStringLiteral(", ")));
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral(":v");
        m_row = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }

    // A row must hold exactly one value per column, in column order: rows are joined into one flat
    // list without borders, so 25 rows of 8 columns become 200 values.
    void Add(const QVector<Variant>& row)
    {
        m_values += row;
        if (++m_rows == kRowsPerBatch)
            Flush();
    }
    // Must be called once more after the last Add, since a batch that is not full is sent by
    // nothing else. With no rows queued it returns early, as an INSERT needs at least one row
    // after VALUES.
    void Flush()
    {
        if (m_rows == 0)
            return;
        QStringList rows;
        for (int i = 0; i < m_rows; ++i)
            rows << m_row;
        m_db.Execute(m_head + rows.join(QStringLiteral(", ")), m_values);
        m_values.clear();
        m_rows = 0;
    }

private:
    // Small batches: SQLite looks up bound parameters by position in a list,
    // so a statement with thousands of them costs more than its round trips save.
    static constexpr int kRowsPerBatch = 25;
    TDbConnection& m_db;
    QString m_head, m_row;
    QVector<Variant> m_values;
    int m_rows = 0;
};

const std::array<const char*, 12> kNames = {"ANDREA", "CARLOS", "DIANA", "EDUARDO", "FERNANDA", "GUSTAVO",
                                            "HELENA", "IVAN", "JULIANA", "LUIS", "MARIANA", "OSCAR"};
const std::array<const char*, 10> kSurnames = {"GARCIA", "RODRIGUEZ", "MARTINEZ", "LOPEZ", "GONZALEZ",
                                               "HERNANDEZ", "PEREZ", "SANCHEZ", "RAMIREZ", "TORRES"};
// Active positions of company 1 in the demo data.
const std::array<const char*, 6> kPositions = {"ESC02", "PRO11", "AUX04", "OFM05", "TEC09", "SEC03"};
// (tree node of the unit, level-4 unit) pairs the demo's organisation tree holds.
const std::array<std::pair<int, int>, 5> kUnits = {{{11, 21}, {12, 21}, {13, 31}, {14, 31}, {15, 40}}};
// Severance base concepts of the demo and their share of the basic salary.
const std::array<std::pair<int, double>, 5> kConcepts = {{{1, 1.0}, {20, 0.035}, {25, 0.04166}, {30, 0.04166}, {35, 0.0917}}};

enum class TKind { PublicYearEnd, PrivateYearEnd, Definitive };

// Ten consecutive indexes give 5 public, 4 private and 1 definitive. The test for 9 comes first
// because 9 is odd and would otherwise count as private.
TKind KindOf(int i)
{
    if (i % 10 == 9)
        return TKind::Definitive;
    return i % 2 == 0 ? TKind::PublicYearEnd : TKind::PrivateYearEnd;
}

// Rounds to the nearest hundredth, so 1234.567 becomes 1234.57.
double Cents(double v)
{
    return qRound64(v * 100.0) / 100.0;
}

// MAX over an empty table still returns one row, holding NULL; that and an empty result both give
// 0, so the caller's numbering starts at 1.
int MaxOf(TDbConnection& db, const QString& sql)
{
    const TDataPacket p = db.Query(sql);
    return p.rows.isEmpty() || p.rows[0][0].isNull() ? 0 : p.rows[0][0].toInt();
}

} // namespace

// For 25 employees this gives 13 public, 10 private and 2 definitive (indexes 9 and 19). Zero
// employees leave the counts at 0.
TBenchCounts BenchCounts(int employees)
{
    TBenchCounts counts;
    for (int i = 0; i < employees; ++i) {
        switch (KindOf(i)) {
        case TKind::PublicYearEnd: ++counts.publicYearEnd; break;
        case TKind::PrivateYearEnd: ++counts.privateYearEnd; break;
        case TKind::Definitive: ++counts.definitive; break;
        }
    }
    return counts;
}

void AddBenchEmployees(TDbConnection& db, int employees)
{
    const Variant from = Variant::Date(EncodeDate(2025, 1, 1));
    const Variant cutOff = Variant::Date(EncodeDate(2025, 12, 31));
    const Variant stamp = Variant::Date(EncodeDate(2026, 1, 5));
    const Variant company = Variant::SmallInt(1);
    const Variant null = Variant::Null();

    TDbTransaction transaction(db);
    // Both maxima are read before the first insert, and the new keys run on from them: with a
    // highest key of 40, employee index i gets 41 + i.
    const int firstCesa = MaxOf(db, QStringLiteral("SELECT MAX(RMT_CESA) FROM NM_CESAN WHERE COD_EMPR = 1")) + 1;
    const int firstCuen = MaxOf(db, QStringLiteral("SELECT MAX(RMT_CUEN) FROM NM_CUENT WHERE COD_EMPR = 1")) + 1;

    TBatchInsert emple(db, QStringLiteral("BI_EMPLE"),
                       {"ACT_USUA", "ACT_HORA", "ACT_ESTA", "COD_EMPR", "COD_EMPL", "NOM_EMPL", "APE_EMPL", "SEX_EMPL"});
    TBatchInsert contr(db, QStringLiteral("NM_CONTR"),
                       {"ACT_USUA", "ACT_HORA", "ACT_ESTA", "COD_EMPR", "COD_EMPL", "NRO_CONT", "COD_CARG", "IND_ACTI",
                        "FEC_CESA", "COD_ARBO", "IDE_ARBO", "RMT_NIVE", "COD_NIV1", "COD_NIV2", "COD_NIV3", "COD_NIV4",
                        "COD_NIV5", "COD_NIV6", "COD_CCOS", "COD_GPRO"});
    TBatchInsert cuent(db, QStringLiteral("NM_CUENT"),
                       {"ACT_USUA", "ACT_HORA", "ACT_ESTA", "COD_EMPR", "RMT_CUEN", "COD_EMPL", "NRO_CONT", "TIP_ENTI",
                        "COD_ENTI", "COD_SUCU", "NRO_CUEN"});
    TBatchInsert bases(db, QStringLiteral("NM_BASES"),
                       {"ACT_USUA", "ACT_HORA", "ACT_ESTA", "COD_EMPR", "COD_EMPL", "NRO_CONT", "PRO_CESO", "CON_LIQU",
                        "FEC_LIQU", "COD_PROT", "COD_CONC", "FEC_BASE", "VAL_BASE", "OBS_ERVA"});
    TBatchInsert cesan(db, QStringLiteral("NM_CESAN"),
                       {"COD_EMPR", "RMT_CESA", "COD_EMPL", "NRO_CONT", "SEC_EMPL", "PER_LIQU", "FEC_DESD", "FEC_HAST",
                        "DIA_TRAB", "DIA_NOTR", "FEC_CESA", "FEC_INTE", "SUE_BASI", "SAL_VARI", "BAS_LIQU", "VAL_CESA",
                        "VAL_INTE", "POR_INTE", "VAL_PCES", "VAL_PINT", "VAL_CUOT", "VAL_TOTA", "VAL_PAGA", "VAL_SCES",
                        "VAL_SINT", "VAL_SALD", "TIP_CESA", "TIP_REGI", "COD_MCES", "COD_ENTI", "COD_SUCU",
                        "ACT_USUA", "ACT_HORA", "ACT_ESTA", "SUS_PATR"});

    for (int i = 0; i < employees; ++i) {
        const TKind kind = KindOf(i);
        const Variant id = Variant(kFirstBenchEmployee + i);
        const Variant contract = QStringLiteral("1");
        // Female and male names alternate in kNames and its length is even, so the parity of i
        // matches the name even after the list wraps around.
        const bool female = i % 2 == 0;
        const QString name = QString::fromLatin1(kNames[i % kNames.size()]);
        // The second surname moves on once every ten employees, so the pairs vary: index 12 gives
        // MARTINEZ RODRIGUEZ.
        const QString surnames = QStringLiteral("%1 %2").arg(QString::fromLatin1(kSurnames[i % kSurnames.size()]),
                                                             QString::fromLatin1(kSurnames[(i / 10) % kSurnames.size()]));
        emple.Add({"ADMIN", stamp, "A", company, id, name, surnames, female ? "F" : "M"});

        // Node and unit are taken as a pair, because the tree node must belong to the level-4 unit
        // stored beside it.
        const auto [node, unit] = kUnits[i % kUnits.size()];
        const bool definitive = kind == TKind::Definitive;
        contr.Add({"ADMIN", stamp, "A", company, id, contract, QString::fromLatin1(kPositions[i % kPositions.size()]),
                   definitive ? "R" : "A", cutOff, Variant::SmallInt(3), "BI", node, 1, 11, 1, unit, 5, 40,
                   Variant::SmallInt(200), Variant::SmallInt(1)});

        // Runs from 1 to 4 and goes into both the account and the severance row, so the two name
        // the same entity.
        const int fund = 1 + i % 4;
        cuent.Add({"ADMIN", stamp, "A", company, firstCuen + i, id, contract, "AFC", Variant::SmallInt(int16_t(fund)),
                   Variant::SmallInt(0), QString::number(kFirstBenchEmployee + i)});

        const bool privateFund = kind == TKind::PrivateYearEnd;
        // Definitive rows share prototype 1 with the public year-end rows.
        const int prototype = privateFund ? 2 : 1;
        // Salaries lie between 1,500,000 and 7,499,900 in steps of 100. As 7919 and 60000 have no
        // common factor, no salary repeats within 60,000 employees; index 1 gets 2,291,900.
        const double salary = 1500000.0 + double((i * 7919) % 60000) * 100.0;
        double base = 0;
        for (const auto& [conceptCode, share] : kConcepts) {
            // Each share is rounded before it is added, so the base equals the sum of the stored
            // NM_BASES values. A salary of 1,500,000 gives 1,815,030.
            const double value = Cents(salary * share);
            base += value;
            bases.Add({"ADMIN", stamp, "A", company, id, contract, "C", Variant::SmallInt(1560), cutOff,
                       Variant::SmallInt(int16_t(prototype)), Variant::SmallInt(int16_t(conceptCode)), cutOff, value,
                       QStringLiteral("LIQUIDACION CESANTIAS FIN DE AÑO")});
        }
        const int notWorked = i % 7 == 0 ? 5 : 0;
        // Every seventh employee loses 5 of the 360 days: index 0 has a base of 1,815,030 and gets
        // 1,815,030 * 355 / 360 = 1,789,821.25.
        const double severance = Cents(base * (360 - notWorked) / 360.0);
        // The 0.12 here and the 12 stored as POR_INTE below state the same rate and must change
        // together.
        const double interest = privateFund ? Cents(severance * 0.12) : 0.0;
        cesan.Add({company, firstCesa + i, id, contract, Variant::SmallInt(1), Variant::SmallInt(2025), from, cutOff,
                   360, notWorked, cutOff, privateFund ? cutOff : null, salary, Cents(base - salary), Cents(base),
                   severance, interest, privateFund ? 12 : 0, severance, interest, 0, severance + interest,
                   severance + interest, 0, 0, 0, definitive ? "D" : "F", privateFund ? "C" : "O",
                   definitive ? "R" : "A", Variant::SmallInt(int16_t(fund)), Variant::SmallInt(0), "ADMIN", stamp, "A",
                   "N"});
    }
    // Sends the rows left over from the last full batches. It has to come before Commit so that
    // they belong to the same transaction.
    for (TBatchInsert* batch : {&emple, &contr, &cuent, &bases, &cesan})
        batch->Flush();
    transaction.Commit();
}

void CreateBenchDatabase(TDbConnection& db, const QString& password, int employees)
{
    // TBenchSession takes these two steps itself, because it also passes a templates folder.
    CreateDemoDatabase(db, password, QString());
    AddBenchEmployees(db, employees);
}
