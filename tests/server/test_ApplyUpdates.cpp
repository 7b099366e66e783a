/*
 * Checks that the server writes a client's changed rows to a table as one unit. A delta packet
 * holds rows with a state for each; it goes to AS_ApplyUpdates, and the table is then read back
 * through AS_GetRecords and compared as text. Changed and deleted rows are found by the values the
 * client first read, so a mismatch raises an error. The fixture logs in before a test runs and
 * uses a private demo database, because the tests write.
 */
#include "DateUtils.h"
#include "ServerTestSupport.h"
#include "SysUtils.h"
#include "VNmTolvaDmr.h"
#include <gtest/gtest.h>

namespace {

const QString kProvider = QStringLiteral("DtsPNmrcert");
const QString kStatement = QStringLiteral("select * from NM_RCERT");

// The template table's row as a client dataset holds it, with its lookup field.
TDataPacket deltaPacket()
{
    TDataPacket delta;
    delta.fields = {{QStringLiteral("ACT_USUA"), TFieldType::ftString, 8},
                    {QStringLiteral("ACT_HORA"), TFieldType::ftDateTime},
                    {QStringLiteral("ACT_ESTA"), TFieldType::ftString, 1},
                    {QStringLiteral("COD_EMPR"), TFieldType::ftSmallint},
                    {QStringLiteral("FIL_PLAN"), TFieldType::ftString, 15},
                    {QStringLiteral("DtfNmbEmpresa"), TFieldType::ftString, 60}};
    return delta;
}

// rows and rowStates run in parallel, so both must grow together: the state at an index belongs to
// the row at that index.
void addRow(TDataPacket& delta, int state, QVector<Variant> values)
{
    delta.rows.append(values);
    delta.rowStates.append(state);
}

// This must equal the time stored in the demo row, since the original values are used to find that
// row again.
const Variant kHora = Variant::Date(ComposeDateTime(EncodeDate(2026, 1, 5), EncodeTime(7, 30, 0, 0)));
// The values follow the field order of deltaPacket, with the lookup text last. They must match the
// row that the demo database holds.
QVector<Variant> demoRow()
{
    return {QStringLiteral("ADMIN"), kHora, QStringLiteral("A"), Variant::SmallInt(1), QStringLiteral("VRCesadef.doc"),
            QStringLiteral("DIRECCION EJECUTIVA DE OSTREVAL")};
}

class ApplyUpdatesTest : public testing::TestWithParam<TDbEngine> {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp, leaving server null; the framework then does not run the
        // test body.
        SKIP_UNLESS_ENGINE(GetParam());
        server = std::make_unique<TVNmTolvaDmr>(OpenPrivateDemoDatabase(GetParam()));
        Variant request(QVector<Variant>{QString(), QStringLiteral("ADMIN"), QString::fromUtf8(kTestPassword),
                                         QStringLiteral("A"), 1, QStringLiteral("VNmTolva"), QString(), QString()});
        Variant reply, error;
        // The login has to return 0 first, and the assertion stops the test here if it does not.
        ASSERT_EQ(server->Call(QStringLiteral("ProgramLogin"), {&request, &reply, &error}).toInt(), 0);
    }

    QStringList table()
    {
        QStringList rows;
        // The explicit order makes the rows comparable, as neither engine promises one without it.
        TDataPacket p = server->AS_GetRecords(kProvider, kStatement + QStringLiteral(" ORDER BY COD_EMPR, FIL_PLAN"), {});
        // The indexes follow the table's columns: r[3] is COD_EMPR, r[4] FIL_PLAN, r[2] ACT_ESTA,
        // r[0] ACT_USUA and r[1] ACT_HORA.
        for (const QVector<Variant>& r : p.rows)
            rows << QStringLiteral("%1 %2 %3 %4 %5").arg(r[3].toInt()).arg(VarToStr(r[4]), VarToStr(r[2]), VarToStr(r[0]),
                                                         stampOf(r[1]));
        return rows;
    }

    // The date is a count of days, so six decimals stand for steps of about 0.09 seconds and hide
    // tiny rounding differences from storage.
    static QString stampOf(const Variant& v) { return v.isNull() ? QStringLiteral("-") : QString::number(v.toDate(), 'f', 6); }

    std::unique_ptr<TVNmTolvaDmr> server;
};

TEST_P(ApplyUpdatesTest, InsertModifyAndDeleteByOriginalValues)
{
    const Variant newHora = Variant::Date(ComposeDateTime(EncodeDate(2026, 2, 1), EncodeTime(9, 15, 30, 250)));
    TDataPacket delta = deltaPacket();
    // The last value belongs to the lookup field, which is not written to the table.
    addRow(delta, rsInserted, {QStringLiteral("MGOMEZ"), newHora, QStringLiteral("A"), Variant::SmallInt(2),
                               QStringLiteral("VRCesaIVT.doc"), QStringLiteral("ignorado")});
    addRow(delta, rsOriginal, demoRow());
    // A modified row follows its original. An empty Variant means the field did not change:
    // company 1 and VRCesadef.doc stay, while user, time and state take the new values.
    addRow(delta, rsModified, {QStringLiteral("MGOMEZ"), newHora, QStringLiteral("M"), Variant(), Variant(), Variant()});
    server->AS_ApplyUpdates(kProvider, kStatement, delta);
    const QString stamp = QString::number(newHora.toDate(), 'f', 6);
    EXPECT_EQ(table(), (QStringList{QStringLiteral("1 VRCesadef.doc M MGOMEZ ") + stamp,
                                    QStringLiteral("2 VRCesaIVT.doc A MGOMEZ ") + stamp}));

    TDataPacket removal = deltaPacket();
    // A deleted row carries its old values itself, with no separate original. The time must match
    // what the first call stored, including its 250 milliseconds.
    addRow(removal, rsDeleted, {QStringLiteral("MGOMEZ"), newHora, QStringLiteral("A"), Variant::SmallInt(2),
                                QStringLiteral("VRCesaIVT.doc"), Variant()});
    server->AS_ApplyUpdates(kProvider, kStatement, removal);
    EXPECT_EQ(table(), QStringList{QStringLiteral("1 VRCesadef.doc M MGOMEZ ") + stamp});
}

struct FailingDelta {
    const char* label;
    std::function<void(TDataPacket&)> build;
};

TEST_P(ApplyUpdatesTest, AFailingRowLeavesEverythingAsItWas)
{
    const QStringList before = table();
    // A valid insert goes ahead of the bad row, so a server that wrote row by row without undoing
    // would leave company 3 behind and the comparison with before would fail.
    const auto insertFirst = [](TDataPacket& d) {
        addRow(d, rsInserted, {QStringLiteral("ADMIN"), Variant(), QStringLiteral("A"), Variant::SmallInt(3),
                               QStringLiteral("Nueva.doc"), Variant()});
    };
    const FailingDelta cases[] = {
        {"row changed by someone else", [&](TDataPacket& d) {
             insertFirst(d);
             QVector<Variant> stale = demoRow();
             // The stored state is A, so an original that says M stands for a row changed since it
             // was read.
             stale[2] = QStringLiteral("M");
             addRow(d, rsOriginal, stale);
             addRow(d, rsModified, {Variant(), Variant(), Variant(), Variant(), QStringLiteral("Otra.doc"), Variant()});
         }},
        {"row already deleted", [&](TDataPacket& d) {
             insertFirst(d);
             QVector<Variant> gone = demoRow();
             gone[4] = QStringLiteral("NoEsta.doc");
             addRow(d, rsDeleted, gone);
         }},
        {"duplicate key", [&](TDataPacket& d) {
             insertFirst(d);
             addRow(d, rsInserted, demoRow());
         }},
        {"value that does not convert", [&](TDataPacket& d) {
             insertFirst(d);
             addRow(d, rsInserted, {Variant(), Variant(), Variant(), QStringLiteral("uno"), QStringLiteral("x.doc"), Variant()});
         }},
        {"modified row without its original", [&](TDataPacket& d) {
             insertFirst(d);
             addRow(d, rsModified, demoRow());
         }},
        {"field name that is no name", [&](TDataPacket& d) {
             // The renamed field is the lookup one, whose value is not stored in the other test.
             // Its name alone must make the whole delta fail.
             d.fields[5].name = QStringLiteral("FIL_PLAN) VALUES (1); --");
             insertFirst(d);
         }},
    };
    for (const FailingDelta& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh packet per case keeps rows and changed field names from carrying over.
        TDataPacket delta = deltaPacket();
        c.build(delta);
        EXPECT_THROW(server->AS_ApplyUpdates(kProvider, kStatement, delta), EDatabaseError);
        EXPECT_EQ(table(), before);
    }
    // The delta has no rows here, so the error must come from the provider not accepting updates
    // and not from any data.
    EXPECT_THROW(server->AS_ApplyUpdates(QStringLiteral("DtsGnEmpre"), kStatement, deltaPacket()), EDatabaseError);
}

INSTANTIATE_TEST_SUITE_P(Engines, ApplyUpdatesTest, testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL),
                         EngineLabel);

} // namespace
