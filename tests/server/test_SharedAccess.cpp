// A shared database on PostgreSQL, attacked by a user at their own desk with
// their own password and any statement (as with psql): PostgreSQL itself keeps
// them to their companies and off the server's tables.
#include "ClientAccess.h"
#include "DemoDatabase.h"
#include "ServerTestSupport.h"
#include "SysUtils.h"
#include "VNmTolvaDmr.h"
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// JPEREZ is granted company 1 only; MGOMEZ companies 1 and 2.
class SharedAccessTest : public testing::Test {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_ENGINE(TDbEngine::PostgreSQL);
        const QString target = NewDatabase(TDbEngine::PostgreSQL);
        admin = TDbConnection::Open(target);
        CreateDemoDatabase(*admin, QString::fromUtf8(kTestPassword), QString());
        QUrl url(target);
        url.setUserName(QString());
        desk = url.toString();
        jperez = as(QStringLiteral("JPEREZ"));
    }

    std::unique_ptr<TDbConnection> as(const QString& user)
    {
        return TDbConnection::OpenPostgreSQLAs(desk, UserRoleName(user, admin->DatabaseName()),
                                               QString::fromUtf8(kTestPassword));
    }

    int count(TDbConnection& db, const QString& table, const QString& where)
    {
        return db.Query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).rows[0][0].toInt();
    }

    // A row of the table in `company`, made from one of its rows, when it has none.
    void ensureRow(const QString& table, int company)
    {
        admin->Execute(QStringLiteral("INSERT INTO %1 SELECT * FROM jsonb_populate_record(NULL::%1,"
                                      " (SELECT to_jsonb(x) || jsonb_build_object('cod_empr', %2) FROM %1 x LIMIT 1))"
                                      " WHERE NOT EXISTS (SELECT 1 FROM %1 WHERE cod_empr = %2)"
                                      " AND EXISTS (SELECT 1 FROM %1) ON CONFLICT DO NOTHING")
                           .arg(table)
                           .arg(company));
    }

    // The statement is refused by PostgreSQL, or changes no row.
    void expectNoChange(TDbConnection& db, const QString& sql)
    {
        SCOPED_TRACE(sql.toStdString());
        try {
            TDbTransaction transaction(db);
            EXPECT_EQ(db.Execute(sql), 0);
            transaction.Commit();
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String("permission denied"))
                        || e.Message().contains(QLatin1String("row-level security")))
                << e.Message().toStdString();
        }
    }

    void expectRefused(TDbConnection& db, const QString& sql)
    {
        SCOPED_TRACE(sql.toStdString());
        try {
            TDbTransaction transaction(db);
            db.Execute(sql);
            ADD_FAILURE() << "accepted";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String("permission denied"))
                        || e.Message().contains(QLatin1String("row-level security"))
                        || e.Message().contains(QLatin1String("must be")))
                << e.Message().toStdString();
        }
    }

    std::unique_ptr<TDbConnection> admin, jperez;
    QString desk;
};

TEST_F(SharedAccessTest, EveryTableWithACompanyShowsAndTakesOnlyTheUsersCompanies)
{
    const TDataPacket tables = admin->Query(QStringLiteral(
        "SELECT c.table_name FROM information_schema.columns c JOIN pg_tables t ON t.schemaname = c.table_schema"
        " AND t.tablename = c.table_name WHERE c.table_schema = 'public' AND c.column_name = 'cod_empr'"
        " AND c.table_name NOT LIKE 'sv\\_%' ORDER BY 1"));
    ASSERT_GE(tables.rows.size(), 30);
    QStringList withRowsOfBoth;
    for (const QVector<Variant>& row : tables.rows) {
        const QString table = VarToStr(row[0]);
        SCOPED_TRACE(table.toStdString());
        ensureRow(table, 1);
        ensureRow(table, 2);
        const int other = count(*admin, table, QStringLiteral("cod_empr = 2"));
        const int own = count(*admin, table, QStringLiteral("cod_empr = 1"));
        if (other > 0 && own > 0)
            withRowsOfBoth << table;
        EXPECT_EQ(count(*jperez, table, QStringLiteral("cod_empr = 2")), 0);
        EXPECT_EQ(count(*jperez, table, QStringLiteral("true")), own);
        expectNoChange(*jperez, QStringLiteral("UPDATE %1 SET cod_empr = cod_empr WHERE cod_empr = 2").arg(table));
        expectNoChange(*jperez, QStringLiteral("DELETE FROM %1 WHERE cod_empr = 2").arg(table));
        if (own > 0) {
            expectRefused(*jperez, QStringLiteral("UPDATE %1 SET cod_empr = 2 WHERE cod_empr = 1").arg(table));
            expectRefused(*jperez, QStringLiteral("INSERT INTO %1 SELECT * FROM jsonb_populate_record(NULL::%1,"
                                                  " (SELECT to_jsonb(x) || '{\"cod_empr\": 3}' FROM %1 x LIMIT 1))")
                                       .arg(table));
        }
        EXPECT_EQ(count(*admin, table, QStringLiteral("cod_empr = 2")), other);
        EXPECT_EQ(count(*admin, table, QStringLiteral("cod_empr = 1")), own);
    }
    EXPECT_GE(withRowsOfBoth.size(), 28) << withRowsOfBoth.join(QLatin1Char(' ')).toStdString();
}

TEST_F(SharedAccessTest, TheServerTablesProgramsAndUsersAreOutOfReach)
{
    for (const QString& table : ServerTables())
        expectRefused(*jperez, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
    EXPECT_GT(count(*jperez, QStringLiteral("GN_PROGR"), QStringLiteral("true")), 0);
    EXPECT_GT(count(*jperez, QStringLiteral("GN_USUAR"), QStringLiteral("true")), 0);
    const char* const attempts[] = {
        "UPDATE GN_PROGR SET RUT_PROG = '/tmp/otro'",
        "INSERT INTO GN_PROGR (COD_PROG, NOM_PROG, RUT_PROG) VALUES ('VNmOtro', 'Otro', '/tmp/otro')",
        "DELETE FROM GN_PROGR",
        "UPDATE GN_USUAR SET COD_USUA = 'X' WHERE COD_USUA = 'ADMIN'",
        "INSERT INTO GN_USUAR (COD_USUA, NOM_USUA) VALUES ('INTRUSO', 'Intruso')",
        "DELETE FROM GN_USUAR",
        // a company of its own, by the table or by changing what the policy reads
        "INSERT INTO SV_USEMP (COD_USUA, COD_EMPR) VALUES ('JPEREZ', 2)",
        "CREATE OR REPLACE FUNCTION vnm_empresas() RETURNS smallint[] LANGUAGE sql AS 'SELECT ARRAY[1,2,3]::smallint[]'",
        "CREATE FUNCTION pg_temp.vnm_empresas() RETURNS smallint[] LANGUAGE sql AS 'SELECT ARRAY[1,2,3]::smallint[]'",
        "CREATE SCHEMA propio",
        "ALTER TABLE NM_CESAN DISABLE ROW LEVEL SECURITY",
        "DROP POLICY vnm_empresas ON NM_CESAN",
        "ALTER ROLE \"jperez@%1\" BYPASSRLS",
    };
    for (const char* sql : attempts)
        expectRefused(*jperez, QString::fromUtf8(sql).replace(QLatin1String("%1"), admin->DatabaseName()));
    // another role's rights, taken by SET ROLE, are still the user's companies
    jperez->ExecuteScript(QStringLiteral("SET ROLE \"vnm_usuarios@%1\"").arg(admin->DatabaseName()));
    EXPECT_EQ(count(*jperez, QStringLiteral("NM_CESAN"), QStringLiteral("cod_empr = 2")), 0);
    EXPECT_FALSE(jperez->Query(QStringLiteral("SELECT vnm_asignar_empresa(1, 2::smallint) AS G")).rows[0][0].toBool());
    EXPECT_EQ(count(*admin, QStringLiteral("SV_USEMP"), QStringLiteral("cod_usua = 'JPEREZ'")), 1);
    EXPECT_EQ(count(*admin, QStringLiteral("GN_PROGR"), QStringLiteral("rut_prog = '/tmp/otro'")), 0);
}

TEST_F(SharedAccessTest, AUserCannotEndAnotherUsersBackend)
{
    std::unique_ptr<TDbConnection> mgomez = as(QStringLiteral("MGOMEZ"));
    const int pid = mgomez->Query(QStringLiteral("SELECT pg_backend_pid() AS P")).rows[0][0].toInt();
    expectRefused(*jperez, QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
    expectRefused(*jperez, QStringLiteral("SELECT pg_cancel_backend(%1)").arg(pid));
    EXPECT_EQ(mgomez->Query(QStringLiteral("SELECT pg_backend_pid() AS P")).rows[0][0].toInt(), pid);
}

} // namespace
