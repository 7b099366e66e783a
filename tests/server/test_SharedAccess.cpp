// A shared database on PostgreSQL, attacked by a user at their own desk with
// their own password and any statement (as with psql): PostgreSQL itself keeps
// them to their companies and off the server's tables.
#include "ClientAccess.h"
#include "DemoDatabase.h"
#include "LoginThrottle.h"
#include "ServerTestSupport.h"
#include "SysUtils.h"
#include "VNmTolvaDmr.h"
#include <QCoreApplication>
#include <QProcess>
#include <QUrl>
#include <gtest/gtest.h>
#include <algorithm>
#include <barrier>
#include <thread>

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

// Under the row policy a user's condition on an employee is still an index
// condition: a lookup reads that employee's rows, not the whole company's.
TEST_F(SharedAccessTest, AConditionOnAnEmployeeIsServedByTheIndex)
{
    admin->ExecuteScript(QStringLiteral(
        "CREATE FUNCTION plan_of(q text) RETURNS SETOF text LANGUAGE plpgsql AS $$ BEGIN"
        " PERFORM set_config('enable_seqscan', 'off', true); RETURN QUERY EXECUTE 'EXPLAIN ' || q; END $$;"
        " GRANT EXECUTE ON FUNCTION plan_of(text) TO \"vnm_usuarios@%1\"")
                             .arg(admin->DatabaseName()));
    const char* const lookups[] = {
        "SELECT NOM_EMPL FROM BI_EMPLE WHERE COD_EMPR = 1 AND COD_EMPL = 79456123",
        "SELECT NRO_CONT FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL BETWEEN 79000000 AND 79999999",
        "SELECT VAL_BASE FROM NM_BASES WHERE COD_EMPR = 1 AND COD_EMPL > 79456122 AND COD_EMPL < 79456124",
    };
    for (const char* sql : lookups) {
        SCOPED_TRACE(sql);
        QStringList plan;
        for (const QVector<Variant>& row :
             jperez->Query(QStringLiteral("SELECT plan_of(:Q) AS P"), {QString::fromUtf8(sql)}).rows)
            plan << VarToStr(row[0]);
        EXPECT_TRUE(std::any_of(plan.begin(), plan.end(), [](const QString& line) {
            return line.contains(QLatin1String("Index Cond")) && line.contains(QLatin1String("cod_empl"));
        })) << plan.join(QLatin1Char('\n')).toStdString();
    }
}

// The marking that lets the index serve a condition on an employee tells
// nothing of another company's rows: a condition that fails on one of them
// (here a division by zero on its key) is never tried on it, with or without
// the index.
TEST_F(SharedAccessTest, AConditionThatFailsOnAnotherCompanysEmployeeIsNeverTriedOnIt)
{
    for (const char* table : {"BI_EMPLE", "NM_CONTR", "NM_CESAN", "NM_BASES"}) {
        SCOPED_TRACE(table);
        ensureRow(QString::fromLatin1(table), 2);
        const TDataPacket other = admin->Query(
            QStringLiteral("SELECT MIN(cod_empl) AS E FROM %1 WHERE cod_empr = 2").arg(QString::fromLatin1(table)));
        ASSERT_FALSE(VarIsNull(other.rows[0][0]));
        const QString probe = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 1 / (cod_empl - %2) <> 0")
                                  .arg(QString::fromLatin1(table), VarToStr(other.rows[0][0]));
        for (const char* scans : {"on", "off"}) {
            SCOPED_TRACE(scans);
            jperez->ExecuteScript(QStringLiteral("SET enable_seqscan = %1").arg(QString::fromLatin1(scans)));
            EXPECT_NO_THROW(jperez->Query(probe)) << probe.toStdString();
        }
    }
}

struct LoginCase {
    const char* user;
    const char* password;  // null: the demo password
    int status;
    const char* permissions;
    const char* companies;
    bool blocked;
};

int login(IAppServer& server, const QString& user, const QString& password, Variant& reply, Variant& error)
{
    Variant request(QVector<Variant>{QString(), user, password, QStringLiteral("C"), 1, QStringLiteral("VNmTolva"),
                                     QStringLiteral("10.0.0.9"), QStringLiteral("DCOM")});
    reply = Variant();
    error = Variant();
    return server.Call(QStringLiteral("ProgramLogin"), {&request, &reply, &error}).toInt();
}

class LoginTest : public testing::TestWithParam<TDbEngine> {};

// On PostgreSQL the server is made from the desk's URI, as the host makes it.
TEST_P(LoginTest, EachDemoUserLogsInAndAWrongPasswordOrAnUnknownUserIsRefused)
{
    SKIP_UNLESS_ENGINE(GetParam());
    std::unique_ptr<TDbConnection> db = OpenDemoDatabase(GetParam());
    QUrl url(NewDatabase(GetParam()));
    std::unique_ptr<TVNmTolvaDmr> server;
    // A cluster made by an older cluster script lets every role in without its password.
    const bool passwordsChecked =
        GetParam() == TDbEngine::SQLite
        || db->Query(QStringLiteral("SELECT COUNT(*) FROM pg_hba_file_rules WHERE type = 'host'"
                                    " AND 'all' = ANY (user_name) AND auth_method = 'trust'"))
                   .rows[0][0]
                   .toInt()
               == 0;
    if (GetParam() == TDbEngine::PostgreSQL) {
        url.setPath(QLatin1Char('/') + db->DatabaseName());
        url.setUserName(QString());
        server = std::make_unique<TVNmTolvaDmr>(url.toString());
    } else {
        server = std::make_unique<TVNmTolvaDmr>(std::move(db));
    }
    const LoginCase cases[] = {
        {"ADMIN", nullptr, 0, "1ASSSSS", "1,2,3", false},
        {"mgomez", nullptr, 0, "1CSNSNS", "1,2", false},
        {"JPEREZ", nullptr, 0, "1DNNNNN", "1", false},
        {"CRIOS", nullptr, 0, "1CSSSSS", "1", true},
        {"PTORRES", nullptr, 0, "1CSSSSS", "", false},
        {"AVARGAS", nullptr, 0, "1CSSSSN", "1", false},
        {"DMORA", nullptr, 2, "1CSSSSS", "1", false},
        {"ADMIN", "otra", 1, nullptr, nullptr, false},
        {"NADIE", nullptr, 1, nullptr, nullptr, false},
        {"", "", 1, nullptr, nullptr, false},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.user);
        if (c.status == 1 && !passwordsChecked)
            continue;
        Variant reply, error;
        const QString password = QString::fromUtf8(c.password ? c.password : kTestPassword);
        ASSERT_EQ(login(*server, QString::fromUtf8(c.user), password, reply, error), c.status) << VarToStr(error).toStdString();
        if (c.status == 1) {
            EXPECT_EQ(VarToStr(error), QStringLiteral("Usuario o contraseña incorrectos"));
            EXPECT_THROW(server->AS_GetRecords(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT 1 AS X"), {}),
                         EDatabaseError);
            continue;
        }
        EXPECT_EQ(VarToStr(reply[11]), QString::fromUtf8(c.permissions));
        EXPECT_EQ(VarToStr(reply[7]), QString::fromUtf8(c.companies));
        EXPECT_EQ(reply[4].toBool(), c.blocked);
    }
    if (!passwordsChecked)
        GTEST_SKIP() << "wrong passwords not tried: this cluster trusts every role (restart it with scripts/pg-cluster)";
}

INSTANTIATE_TEST_SUITE_P(Engines, LoginTest, testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL), EngineLabel);

// Guesses sent at once, each on a connection of its own: every one is counted
// and each waits by the failures before it, none by a count read before the others.
TEST_P(LoginTest, ParallelAttemptsAreEachCountedOnce)
{
    SKIP_UNLESS_ENGINE(GetParam());
    const QString target = NewDatabase(GetParam());
    CreateDemoDatabase(*TDbConnection::Open(target), QString::fromUtf8(kTestPassword), QString());
    constexpr int kAttempts = 12;
    std::vector<std::unique_ptr<TDbConnection>> desks;
    for (int i = 0; i < kAttempts; ++i)
        desks.push_back(TDbConnection::Open(target));
    std::vector<int> seen(kAttempts, -1);
    std::barrier start(kAttempts);
    std::vector<std::thread> threads;
    for (int i = 0; i < kAttempts; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            seen[size_t(i)] = TakeLoginAttempt(*desks[size_t(i)], QStringLiteral("admin"));
        });
    for (std::thread& t : threads)
        t.join();
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < kAttempts; ++i)
        EXPECT_EQ(seen[size_t(i)], i);
    EXPECT_EQ(FailedLogins(*desks[0], QStringLiteral("ADMIN")), kAttempts);
}

// An administrator's URI reaches PostgreSQL but is not a user's login.
TEST_F(SharedAccessTest, ASuperuserOrTheSchemasOwnerIsRefusedWithTheReason)
{
    const QString owner = QStringLiteral("dueno_") + admin->DatabaseName();
    admin->ExecuteScript(QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN PASSWORD '%2';"
                                        " ALTER TABLE sv_usuar OWNER TO %1; GRANT CONNECT ON DATABASE %3 TO %1")
                             .arg(owner, QString::fromUtf8(kTestPassword), admin->DatabaseName()));
    QUrl url(desk);
    struct Case {
        const char* user;
        const char* starts;
    };
    const Case cases[] = {
        {"postgres", "No se inicia sesión como postgres: es un superusuario de PostgreSQL"},
        {nullptr, "No se inicia sesión como dueno_"},
        {"mgomez@", "El usuario de PostgreSQL mgomez@"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.starts);
        url.setUserName(!c.user ? owner
                        : QString::fromUtf8(c.user).endsWith(QLatin1Char('@')) ? QString::fromUtf8(c.user) + admin->DatabaseName()
                                                                               : QString::fromUtf8(c.user));
        TVNmTolvaDmr server(url.toString());
        Variant reply, error;
        EXPECT_EQ(login(server, QStringLiteral("ADMIN"), QString::fromUtf8(kTestPassword), reply, error), 1);
        EXPECT_TRUE(VarToStr(error).startsWith(QString::fromUtf8(c.starts))) << VarToStr(error).toStdString();
        EXPECT_THROW(server.AS_GetRecords(QStringLiteral("DtsPTemporal"), QStringLiteral("SELECT 1 AS X"), {}),
                     EDatabaseError);
    }
    admin->ExecuteScript(QStringLiteral("ALTER TABLE sv_usuar OWNER TO postgres; DROP OWNED BY %1; DROP ROLE %1").arg(owner));
}

// The set-up command as an administrator runs it: the password on its input,
// a second run keeps what users chose and gives a new user a role.
TEST(SetUpCommand, MakesASharedDatabaseAndUpgradesItKeepingPasswords)
{
    SKIP_UNLESS_ENGINE(TDbEngine::PostgreSQL);
    QUrl url(qEnvironmentVariable("VNM_PG_URI"));
    const QString name = QStringLiteral("vnm_setup_%1").arg(QCoreApplication::applicationPid());
    url.setPath(QLatin1Char('/') + name);
    auto run = [&](const QStringList& args, const QByteArray& input) {
        QProcess tool;
        tool.start(QStringLiteral(VNM_SETUP_DB_TOOL), args + QStringList{url.toString()});
        tool.write(input);
        tool.closeWriteChannel();
        EXPECT_TRUE(tool.waitForFinished(120000));
        return std::make_pair(tool.exitCode(), QString::fromUtf8(tool.readAllStandardError()));
    };
    QUrl deskUrl(url);
    deskUrl.setUserName(QString());
    auto loginAs = [&](const char* user, const char* password) {
        TVNmTolvaDmr server(deskUrl.toString());
        Variant reply, error;
        return login(server, QString::fromUtf8(user), QString::fromUtf8(password), reply, error);
    };
    TDbConnection::Open(qEnvironmentVariable("VNM_PG_URI"))->ExecuteScript(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    EXPECT_EQ(run({QStringLiteral("--demo")}, QByteArray()).first, 1) << "no first password";
    auto [code, message] = run({QStringLiteral("--demo")}, QByteArray("primera clave\n"));
    ASSERT_EQ(code, 0) << message.toStdString();
    EXPECT_EQ(loginAs("JPEREZ", "primera clave"), 0);
    std::unique_ptr<TDbConnection> own = TDbConnection::Open(url.toString());
    own->ExecuteScript(QStringLiteral("ALTER ROLE \"jperez@%1\" PASSWORD 'elegida por ella';"
                                      " INSERT INTO GN_USUAR (COD_USUA, NOM_USUA) VALUES ('NUEVA', 'Nueva');"
                                      " INSERT INTO SV_USUAR (COD_USUA, TIP_USUA, IND_BLOQ, IND_MENU) VALUES ('NUEVA', 'C', 'N', 'N');"
                                      " INSERT INTO SV_USEMP (COD_USUA, COD_EMPR) VALUES ('NUEVA', 2);"
                                      " UPDATE NM_CESAN SET VAL_CUOT = 7 WHERE COD_EMPR = 1")
                          .arg(name));
    std::tie(code, message) = run({}, QByteArray("otra primera\n"));
    ASSERT_EQ(code, 0) << message.toStdString();
    EXPECT_EQ(loginAs("JPEREZ", "elegida por ella"), 0);
    EXPECT_EQ(loginAs("NUEVA", "otra primera"), 0);
    EXPECT_GT(own->Query(QStringLiteral("SELECT COUNT(*) FROM NM_CESAN WHERE VAL_CUOT = 7")).rows[0][0].toInt(), 0)
        << "an upgrade keeps the data";
    own.reset();
    TDbConnection::Open(qEnvironmentVariable("VNM_PG_URI"))
        ->ExecuteScript(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

} // namespace
