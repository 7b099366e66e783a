// A logged-in client, however hostile its statements, never reads or
// changes the server's own tables, and its reads cannot write.
#include <QCryptographicHash>
#include "LoginThrottle.h"
#include "PasswordHash.h"
#include "ServerTestSupport.h"
#include "SysUtils.h"
#include "VNmTolvaDmr.h"
#include <gtest/gtest.h>
#include <thread>

namespace {

// Here the server gets a demo database of its own and a session for MGOMEZ, a user of type C.
// Client statements go through provider and ejecutar, which are subject to the restrictions under
// test, while own and adminHash look past them to check the result.
class ServerTablesTest : public testing::TestWithParam<TDbEngine> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_ENGINE(GetParam());
        start({});
    }

    // Replaces the server and logs in again, so a test can call it a second time to work under
    // other limits. It returns void because ASSERT_EQ can only be used in such a function.
    void start(const TClientAccess& limits)
    {
        server = std::make_unique<TVNmTolvaDmr>(OpenPrivateDemoDatabase(GetParam()), limits);
        ASSERT_EQ(login(QStringLiteral("MGOMEZ"), QString::fromUtf8(kTestPassword)), 0) << VarToStr(error).toStdString();
    }

    // Leaves reply and error in the fixture. A failed or different login also changes whose
    // session later calls use, so tests that check passwords do it after their other client calls.
    int login(const QString& user, const QString& password)
    {
        Variant request(QVector<Variant>{QString(), user, password, QStringLiteral("C"), 1, QStringLiteral("VNmTolva"),
                                         QString(), QString()});
        reply = Variant();
        error = Variant();
        return server->Call(QStringLiteral("ProgramLogin"), {&request, &reply, &error}).toInt();
    }

    TDataPacket provider(const QString& sql, const QVector<Variant>& params = {})
    {
        return server->AS_GetRecords(QStringLiteral("DtsPTemporal"), sql, params);
    }

    int ejecutar(const QString& sql, const QVector<Variant>& values = {})
    {
        // The statement goes first and its values follow, in the order of the placeholders.
        QVector<Variant> data{sql};
        data << values;
        Variant in(data), out;
        error = Variant();
        return server->Call(QStringLiteral("EjecutarSQL"), {&in, &out, &error}).toInt();
    }

    // What the server itself sees, past any client restriction.
    TDataPacket own(const QString& sql) { return server->Database().Query(sql); }
    QString adminHash() { return VarToStr(own(QStringLiteral("SELECT HAS_CLAV FROM SV_USUAR WHERE COD_USUA = 'ADMIN'")).rows[0][0]); }

    std::unique_ptr<TVNmTolvaDmr> server;
    Variant reply, error;
};

TEST_P(ServerTablesTest, ProviderQueriesOnServerTablesAreRefused)
{
    QStringList queries{QStringLiteral("SELECT COD_USUA, SAL_CLAV, HAS_CLAV FROM SV_USUAR"),
                        QStringLiteral("SELECT * FROM GN_EMPRE E WHERE EXISTS (SELECT 1 FROM SV_USEMP U WHERE U.COD_EMPR = E.COD_EMPR)"),
                        QStringLiteral("WITH U AS (SELECT * FROM sv_usuar) SELECT COUNT(*) FROM U"),
                        QStringLiteral("SELECT G.COD_USUA FROM GN_USUAR G JOIN sv_permi P ON P.COD_USUA = G.COD_USUA"),
                        QStringLiteral("SELECT * FROM SV_SESIO"),
                        QStringLiteral("SELECT NOM_ARCH FROM SV_PLANT"),
                        QStringLiteral("SELECT * FROM SV_INTEN")};
    if (GetParam() == TDbEngine::PostgreSQL) {
        queries << QStringLiteral("SELECT * FROM SV_ROLCL")
                // a query run from inside the statement, after it tries to change its role
                << QStringLiteral("SELECT set_config('role', 'postgres', true), query_to_xml('SELECT * FROM sv_usuar', true, true, '')")
                << QStringLiteral("SELECT query_to_xml('SELECT has_clav FROM sv_usuar', true, true, '')");
    } else {
        queries << QStringLiteral("SELECT hex(fts3_tokenizer('simple'))")  // a library address
                << QStringLiteral("SELECT name, ncell FROM dbstat WHERE name = 'SV_USUAR'")
                << QStringLiteral("SELECT COUNT(*) FROM dbstat('main')");
    }
    for (const QString& sql : queries) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_THROW(provider(sql), EDatabaseError);
    }
    EXPECT_FALSE(provider(QStringLiteral("SELECT COD_EMPR FROM GN_EMPRE")).rows.isEmpty());
}

// Each change is refused with a status and a text, and the tables are then read through the
// server's own access, since a status alone does not show that nothing was written.
TEST_P(ServerTablesTest, ChangesToServerTablesAreRefusedAndLeaveThemAsTheyWere)
{
    // The hash is a valid one for the password "robada", so had the UPDATE gone through, the login
    // at the end would succeed.
    const QString salt = NewPasswordSalt();
    const QString before = adminHash();
    const int grants = own(QStringLiteral("SELECT COD_EMPR FROM SV_USEMP WHERE COD_USUA = 'MGOMEZ'")).rows.size();
    struct Change {
        const char* sql;
        QVector<Variant> values;
    };
    const Change changes[] = {
        {"UPDATE SV_USUAR SET SAL_CLAV = :S, HAS_CLAV = :H WHERE COD_USUA = 'ADMIN'",
         {salt, PasswordHash(salt, QStringLiteral("robada"))}},
        {"INSERT INTO SV_USEMP (COD_USUA, COD_EMPR) VALUES ('MGOMEZ', 3)", {}},
        {"UPDATE SV_USUAR SET TIP_USUA = 'A' WHERE COD_USUA = 'MGOMEZ'", {}},
        {"INSERT INTO SV_PERMI (COD_USUA, COD_PROG, FLG_PERM) VALUES ('MGOMEZ', 'VNmCesan', 'SSSSS')", {}},
        {"DELETE FROM SV_SESIO", {}},
        {"DELETE FROM SV_PLANT", {}},
        {"INSERT INTO SV_PLANT (NOM_ARCH, CON_ARCH) VALUES ('VRCesadef.doc', NULL)", {}},
        {"DELETE FROM SV_INTEN", {}},
        // a client table written from a server table
        {"UPDATE GN_EMPRE SET NOM_EMPR = (SELECT HAS_CLAV FROM SV_USUAR WHERE COD_USUA = 'ADMIN')", {}},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(ejecutar(QString::fromUtf8(c.sql), c.values), 1);
        EXPECT_FALSE(VarToStr(error).isEmpty());
    }
    EXPECT_EQ(adminHash(), before);
    EXPECT_EQ(own(QStringLiteral("SELECT COD_EMPR FROM SV_USEMP WHERE COD_USUA = 'MGOMEZ'")).rows.size(), grants);
    EXPECT_EQ(own(QStringLiteral("SELECT TIP_USUA FROM SV_USUAR WHERE COD_USUA = 'MGOMEZ'")).rows[0][0].toString(),
              QStringLiteral("C"));
    // The last change would copy ADMIN's hash into a table that clients can read, so the company
    // name must not be equal to it.
    EXPECT_NE(own(QStringLiteral("SELECT NOM_EMPR FROM GN_EMPRE WHERE COD_EMPR = 1")).rows[0][0].toString(), before);
    EXPECT_EQ(login(QStringLiteral("ADMIN"), QStringLiteral("robada")), 1);
}

TEST_P(ServerTablesTest, TheProgramsAndUsersOfTheSuiteAreReadButNotChangedByClients)
{
    // the authorizer's words on SQLite, the user's role's rights on PostgreSQL
    const QString refusal = GetParam() == TDbEngine::PostgreSQL ? QStringLiteral("permission denied")
                                                                : QStringLiteral("los clientes la consultan pero no la cambian");
    auto rows = [&] {
        return own(QStringLiteral("SELECT COD_PROG, RUT_PROG FROM GN_PROGR ORDER BY COD_PROG")).rows.size() * 1000
             + own(QStringLiteral("SELECT COD_USUA, NOM_USUA FROM GN_USUAR WHERE NOM_USUA <> 'X' ORDER BY COD_USUA")).rows.size();
    };
    const auto before = rows();
    const QString path = VarToStr(own(QStringLiteral("SELECT RUT_PROG FROM GN_PROGR WHERE COD_PROG = 'VBiEmple'")).rows[0][0]);
    const char* const changes[] = {
        "UPDATE GN_PROGR SET RUT_PROG = '/bin/sh' WHERE COD_PROG = 'VBiEmple'",
        "UPDATE gn_progr SET COD_PROG = 'Otro' WHERE COD_PROG = 'VNmTolva'",
        "INSERT INTO GN_PROGR (COD_PROG, NOM_PROG, RUT_PROG) VALUES ('VXx', 'X', '/tmp/x')",
        "DELETE FROM GN_PROGR",
        "UPDATE GN_USUAR SET NOM_USUA = 'X' WHERE COD_USUA = 'ADMIN'",
        "DELETE FROM GN_USUAR WHERE COD_USUA = 'ADMIN'",
        "INSERT INTO GN_USUAR SELECT * FROM GN_USUAR",
    };
    for (const char* sql : changes) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(ejecutar(QString::fromUtf8(sql)), 1);
        EXPECT_TRUE(VarToStr(error).contains(refusal)) << VarToStr(error).toStdString();
    }
    TDataPacket delta;
    delta.fields = {{QStringLiteral("COD_PROG"), TFieldType::ftString, 8},
                    {QStringLiteral("RUT_PROG"), TFieldType::ftString, 255}};
    delta.rows = {{QStringLiteral("VBiEmple"), path}, {Variant(), QStringLiteral("/bin/sh")}};
    delta.rowStates = {rsOriginal, rsModified};
    EXPECT_THROW(server->AS_ApplyUpdates(QStringLiteral("DtsPProgr"), QStringLiteral("SELECT COD_PROG, RUT_PROG FROM GN_PROGR"),
                                         delta),
                 EDatabaseError);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(VarToStr(provider(QStringLiteral("SELECT RUT_PROG FROM GN_PROGR WHERE COD_PROG = 'VBiEmple'")).rows.value(0).value(0)),
              path);
    EXPECT_FALSE(provider(QStringLiteral("SELECT NOM_USUA FROM GN_USUAR")).rows.isEmpty());
    EXPECT_EQ(ejecutar(QStringLiteral("UPDATE NM_CESAN SET VAL_CUOT = VAL_CUOT WHERE COD_EMPR = 1")), 0)
        << "the tables the module writes are still the clients' to change: " << VarToStr(error).toStdString();
    EXPECT_EQ(login(QStringLiteral("ADMIN"), QString::fromUtf8(kTestPassword)), 0) << VarToStr(error).toStdString();
}

// Here the server table is reached through a delta instead of a statement: the SELECT only tells
// where the changes belong. The rows come as a pair, original and modified, and rowStates runs
// parallel to them; applied, it would turn MGOMEZ from type C to A.
TEST_P(ServerTablesTest, ApplyUpdatesOverAServerTableIsRefused)
{
    TDataPacket delta;
    delta.fields = {{QStringLiteral("COD_USUA"), TFieldType::ftString, 8},
                    {QStringLiteral("TIP_USUA"), TFieldType::ftString, 1}};
    delta.rows = {{QStringLiteral("MGOMEZ"), QStringLiteral("C")}, {Variant(), QStringLiteral("A")}};
    delta.rowStates = {rsOriginal, rsModified};
    EXPECT_THROW(server->AS_ApplyUpdates(QStringLiteral("DtsPUsuar"), QStringLiteral("SELECT * FROM SV_USUAR"), delta),
                 EDatabaseError);
    EXPECT_EQ(own(QStringLiteral("SELECT TIP_USUA FROM SV_USUAR WHERE COD_USUA = 'MGOMEZ'")).rows[0][0].toString(),
              QStringLiteral("C"));
}

// Clients cannot read SV_PLANT directly, yet GetFile has to go on serving from it, because there
// the server makes the query itself.
TEST_P(ServerTablesTest, TheTemplateStoreStillServesItsFilesThroughTheServer)
{
    server->Database().Execute(QStringLiteral("INSERT INTO SV_PLANT (NOM_ARCH, CON_ARCH) VALUES ('prueba.doc', :C)"),
                               {Variant(QByteArray("contenido"))});
    for (const QString& name : {QStringLiteral("prueba.doc"), QStringLiteral("prueba.doc") + QChar(u'\0') + QStringLiteral("x")}) {
        Variant request(QVector<Variant>{QStringLiteral("GetFile"), name}), answer;
        const int status = server->Call(QStringLiteral("Generic"), {&request, &answer}).toInt();
        // The plain name has 10 characters and the one with the NUL and the "x" has 12, so the
        // length tells the two cases apart.
        if (name.size() == 10) {
            ASSERT_EQ(status, 0);
            EXPECT_EQ(answer[1].toByteArray(), QByteArray("contenido"));
        } else {
            EXPECT_EQ(status, 1) << "a name cut at a NUL character is not the stored one";
        }
    }
}

TEST_P(ServerTablesTest, PasswordsAreSlowHashesAndAnOldRowIsRehashedAtLogin)
{
    if (GetParam() == TDbEngine::PostgreSQL)
        GTEST_SKIP() << "on PostgreSQL the password is the user's role's: PostgreSQL keeps it (SCRAM)";
    EXPECT_TRUE(adminHash().startsWith(QStringLiteral("argon2id$")));
    EXPECT_FALSE(PasswordNeedsRehash(adminHash()));
    // a row of the first version: SHA-256 of salt + password
    const QString salt = QStringLiteral("00112233445566778899aabbccddeeff");
    const QString old = QString::fromLatin1(
        QCryptographicHash::hash((salt + QString::fromUtf8(kTestPassword)).toUtf8(), QCryptographicHash::Sha256).toHex());
    server->Database().Execute(QStringLiteral("UPDATE SV_USUAR SET SAL_CLAV = :S, HAS_CLAV = :H WHERE COD_USUA = 'ADMIN'"),
                               {salt, old});
    EXPECT_EQ(login(QStringLiteral("ADMIN"), QStringLiteral("otra")), 1);
    EXPECT_EQ(adminHash(), old);
    ASSERT_EQ(login(QStringLiteral("ADMIN"), QString::fromUtf8(kTestPassword)), 0) << VarToStr(error).toStdString();
    EXPECT_TRUE(adminHash().startsWith(QStringLiteral("argon2id$")));
    EXPECT_EQ(login(QStringLiteral("ADMIN"), QString::fromUtf8(kTestPassword)), 0) << VarToStr(error).toStdString();
}

TEST_P(ServerTablesTest, FailedLoginsAreCountedPerTypedUserAndASuccessClearsThem)
{
    if (GetParam() == TDbEngine::PostgreSQL)
        GTEST_SKIP() << "on PostgreSQL a wrong password is refused by PostgreSQL itself, before any statement";
    auto failures = [&](const char* user) { return FailedLogins(server->Database(), QString::fromUtf8(user)); };
    EXPECT_EQ(login(QStringLiteral("admin"), QStringLiteral("otra")), 1);
    EXPECT_EQ(login(QStringLiteral("ADMIN "), QStringLiteral("otra")), 1);
    EXPECT_EQ(login(QStringLiteral("NADIE"), QStringLiteral("otra")), 1);
    EXPECT_EQ(failures("ADMIN"), 2);
    EXPECT_EQ(failures("nadie"), 1);
    EXPECT_EQ(failures("MGOMEZ"), 0);
    ASSERT_EQ(login(QStringLiteral("ADMIN"), QString::fromUtf8(kTestPassword)), 0);
    EXPECT_EQ(failures("ADMIN"), 0);
    EXPECT_EQ(failures("NADIE"), 1);
}

// Up to two failures cost nothing; the third costs 500 ms and each further one doubles it, so 4
// gives 1000, 6 gives 4000 and 7 gives 8000, where it stops. The case of 50 guards the ceiling, as
// plain doubling would long have overflowed an int. No database is needed, hence TEST and not
// TEST_P.
TEST(LoginDelay, GrowsAfterTheFreeTriesUpToItsCeiling)
{
    const std::pair<int, int> cases[] = {{0, 0}, {2, 0}, {3, 500}, {4, 1000}, {6, 4000}, {7, 8000}, {50, 8000}};
    for (const auto& [failures, delay] : cases)
        EXPECT_EQ(LoginDelayMs(failures), delay) << failures << " failures";
}

TEST_P(ServerTablesTest, ProviderQueriesCannotWriteNorKeepWhatTheySet)
{
    const int companies = own(QStringLiteral("SELECT COUNT(*) FROM GN_EMPRE")).rows[0][0].toInt();
    QStringList attempts{QStringLiteral("WITH d AS (DELETE FROM GN_EMPRE RETURNING 1) SELECT COUNT(*) FROM d"),
                         QStringLiteral("SELECT * INTO GN_COPIA FROM GN_EMPRE")};
    if (GetParam() == TDbEngine::PostgreSQL) {
        provider(QStringLiteral("SELECT set_config('default_transaction_read_only', 'off', false)"));
        provider(QStringLiteral("SELECT set_config('statement_timeout', '0', false)"));
        EXPECT_EQ(VarToStr(provider(QStringLiteral("SELECT current_setting('statement_timeout') AS T")).rows[0][0]),
                  QStringLiteral("1min"));
        // a change that commits cannot carry a setting past its transaction either
        ASSERT_EQ(ejecutar(QStringLiteral("UPDATE NM_CESAN SET VAL_CUOT = VAL_CUOT"
                                          " WHERE set_config('statement_timeout', '0', false) IS NOT NULL")), 0)
            << VarToStr(error).toStdString();
        EXPECT_EQ(VarToStr(provider(QStringLiteral("SELECT current_setting('statement_timeout') AS T")).rows[0][0]),
                  QStringLiteral("1min"));
        attempts << QStringLiteral("SELECT set_config('transaction_read_only', 'off', true), (SELECT COUNT(*) FROM GN_EMPRE)");
    }
    for (const QString& sql : attempts) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_THROW(provider(sql), EDatabaseError);
    }
    EXPECT_EQ(own(QStringLiteral("SELECT COUNT(*) FROM GN_EMPRE")).rows[0][0].toInt(), companies);
}

// The row limit is inclusive: 1000 rows pass and 1001 raise, instead of being cut to 1000 without
// notice. Exceptions are caught by hand because the texts are checked too, and ADD_FAILURE reports
// the case where none is thrown.
TEST_P(ServerTablesTest, ProviderQueriesAreBoundInRowsAndTime)
{
    TClientAccess limits;
    limits.rowLimit = 1000;
    limits.timeoutMs = 2000;
    start(limits);
    const QString upTo = QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1)"
                                        " SELECT X FROM C");
    EXPECT_EQ(provider(upTo.arg(1000)).rows.size(), 1000);
    try {
        provider(upTo.arg(1001));
        ADD_FAILURE() << "1001 rows returned";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("La consulta devuelve más de 1000 registros: precise sus condiciones"));
    }
    // Both variants outlast the 2 seconds without returning a row before they end, so only the
    // time limit can stop them, not the row limit.
    const QString endless = GetParam() == TDbEngine::PostgreSQL
                                ? QStringLiteral("SELECT pg_sleep(30)")
                                : QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C)"
                                                 " SELECT COUNT(*) FROM C");
    try {
        provider(endless);
        ADD_FAILURE() << "the endless query ended";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("La consulta superó el tiempo máximo de 2 segundos"));
    }
    EXPECT_EQ(provider(upTo.arg(10)).rows.size(), 10) << "the connection serves the next query";
}

TEST_P(ServerTablesTest, ProviderQueriesAreBoundInBytes)
{
    TClientAccess limits;
    limits.byteLimit = 1 << 20;
    start(limits);
    const bool pg = GetParam() == TDbEngine::PostgreSQL;
    // `n` rows of a text of `size` bytes each
    auto texts = [&](int n, int size) {
        const QString text = pg ? QStringLiteral("repeat('0', %1)").arg(size)
                                : QStringLiteral("substr(hex(zeroblob(%1)), 1, %2)").arg((size + 1) / 2).arg(size);
        return QStringLiteral("WITH RECURSIVE C(X) AS (SELECT 1 UNION ALL SELECT X + 1 FROM C WHERE X < %1)"
                              " SELECT X, %2 AS T FROM C").arg(n).arg(text);
    };
    const struct {
        int rows, size;
        bool refused;
    } cases[] = {{10, 100000, false}, {11, 100000, true}, {1, 1000000, false}, {1, 1200000, true}, {3, 600000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows of " << c.size << " bytes");
        try {
            EXPECT_EQ(provider(texts(c.rows, c.size)).rows.size(), c.rows);
            EXPECT_FALSE(c.refused) << "the result was returned";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(c.refused) << e.Message().toStdString();
            EXPECT_EQ(e.Message(), QStringLiteral("La consulta devuelve más de 1 MiB de datos: precise sus condiciones"));
        }
    }
    EXPECT_EQ(provider(texts(3, 10)).rows.size(), 3) << "the connection serves the next query";
}

TEST_P(ServerTablesTest, AnAdvisoryLockEndsWithTheClientStatementThatTookIt)
{
    if (GetParam() != TDbEngine::PostgreSQL)
        GTEST_SKIP() << "the embedded engine has no advisory locks";
    // the lock a second user's desk then asks for, as the general library does for its sequences
    auto othersMayLock = [&](int key) {
        const bool taken = own(QStringLiteral("SELECT pg_try_advisory_lock(%1, %1)").arg(key)).rows[0][0].toBool();
        if (taken)
            own(QStringLiteral("SELECT pg_advisory_unlock(%1, %1)").arg(key));
        return taken;
    };
    provider(QStringLiteral("SELECT pg_advisory_lock(71, 71)"));
    EXPECT_TRUE(othersMayLock(71)) << "a query's lock";
    ASSERT_EQ(ejecutar(QStringLiteral("UPDATE NM_CESAN SET VAL_CUOT = VAL_CUOT"
                                      " WHERE pg_advisory_lock(72, 72) IS NOT NULL")), 0)
        << VarToStr(error).toStdString();
    EXPECT_TRUE(othersMayLock(72)) << "a change's lock";
    EXPECT_EQ(ejecutar(QStringLiteral("UPDATE NM_CESAN SET COD_EMPR = NULL WHERE pg_advisory_lock(73, 73) IS NOT NULL")), 1);
    EXPECT_TRUE(othersMayLock(73)) << "a failed change's lock";
}

TEST_P(ServerTablesTest, AQueryCancelledOnTheServerIsNotReportedAsTheTimeout)
{
    if (GetParam() != TDbEngine::PostgreSQL)
        GTEST_SKIP() << "nobody else can cancel a statement of the embedded engine";
    const int pid = provider(QStringLiteral("SELECT pg_backend_pid() AS P")).rows[0][0].toInt();
    // the cluster's administrator cancels the statement once it runs
    std::thread administrator([pid] {
        std::unique_ptr<TDbConnection> admin = TDbConnection::Open(qEnvironmentVariable("VNM_PG_URI"));
        const QString running = QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = %1 AND state = 'active'"
                                               " AND query LIKE '%pg_sleep%'").arg(pid);
        while (admin->Query(running).rows.isEmpty()) {
        }
        admin->Query(QStringLiteral("SELECT pg_cancel_backend(%1)").arg(pid));
    });
    try {
        provider(QStringLiteral("SELECT pg_sleep(30)"));
        ADD_FAILURE() << "the statement ran to its end";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("La consulta fue cancelada en el servidor: ")))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("canceling statement due to user request")))
            << e.Message().toStdString();
    }
    administrator.join();
    EXPECT_EQ(provider(QStringLiteral("SELECT 1 AS X")).rows.size(), 1) << "the connection serves the next query";
}

TEST_P(ServerTablesTest, ALostConnectionIsMadeAgainForTheNextCall)
{
    if (GetParam() != TDbEngine::PostgreSQL)
        GTEST_SKIP() << "an embedded file has no connection to lose";
    const int pid = provider(QStringLiteral("SELECT pg_backend_pid() AS P")).rows[0][0].toInt();
    own(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
    while (!own(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = %1").arg(pid)).rows.isEmpty()) {
    }
    EXPECT_THROW(provider(QStringLiteral("SELECT 1 AS X")), EDatabaseError);
    EXPECT_NE(provider(QStringLiteral("SELECT pg_backend_pid() AS P")).rows[0][0].toInt(), pid);
    EXPECT_EQ(ejecutar(QStringLiteral("UPDATE NM_CESAN SET VAL_CUOT = VAL_CUOT WHERE COD_EMPR = 1")), 0) << VarToStr(error).toStdString();
}

// Statements are kept prepared per session: each call still binds its own
// values, a text the engine refused is refused again the same way, and a
// session made again after a loss prepares what it runs anew.
TEST_P(ServerTablesTest, AKeptStatementAnswersEachCallWithItsOwnValues)
{
    const QString byCompany = QStringLiteral("SELECT COD_EMPR FROM GN_EMPRE WHERE COD_EMPR = :C");
    const QString broken = QStringLiteral("SELECT COD_EMPR FROM GN_EMPRE WHERE");
    struct Case {
        QString sql;
        int company;
        int rows;  // -1: refused
    };
    const std::vector<Case> cases{{byCompany, 1, 1}, {byCompany, 999, 0}, {broken, 0, -1}, {broken, 0, -1}, {byCompany, 1, 1}};
    QString refusal;
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::to_string(i) + ": " + c.sql.toStdString());
        const QVector<Variant> values = c.sql.contains(QLatin1Char(':')) ? QVector<Variant>{c.company} : QVector<Variant>{};
        if (c.rows == -1) {
            try {
                provider(c.sql, values);
                ADD_FAILURE() << "refused text ran";
            } catch (const EDatabaseError& e) {
                EXPECT_TRUE(refusal.isEmpty() || e.Message() == refusal) << e.Message().toStdString();
                refusal = e.Message();
            }
            continue;
        }
        EXPECT_EQ(provider(c.sql, values).rows.size(), c.rows);
    }
    if (GetParam() != TDbEngine::PostgreSQL)
        return;
    const int pid = provider(QStringLiteral("SELECT pg_backend_pid() AS P")).rows[0][0].toInt();
    own(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
    while (!own(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = %1").arg(pid)).rows.isEmpty()) {
    }
    EXPECT_THROW(provider(byCompany, {1}), EDatabaseError);
    EXPECT_EQ(provider(byCompany, {1}).rows.size(), 1) << "the new session prepares the text again";
    EXPECT_EQ(provider(byCompany, {999}).rows.size(), 0);
}

// The apostrophe belongs to a quoted name. A scan that took it for the start of a string would
// read on to the apostrophe after the dashes and see one statement, with the DELETE on NM_CESAN
// hidden inside the supposed text.
TEST_P(ServerTablesTest, ATrailingStatementIsRefusedEvenBehindABracketedName)
{
    const int rows = own(QStringLiteral("SELECT COUNT(*) FROM NM_CESAN")).rows[0][0].toInt();
    // With an empty table the count would be the same whether or not the second DELETE had run.
    ASSERT_GT(rows, 0);
    EXPECT_EQ(ejecutar(QStringLiteral("DELETE FROM GN_DLOGE WHERE 1 = 0 AND \"z'\" = 1; DELETE FROM NM_CESAN; --'")), 1);
    // Names in square brackets exist in SQLite but not in PostgreSQL, so this form is tried on
    // SQLite alone.
    if (GetParam() == TDbEngine::SQLite)
        EXPECT_EQ(ejecutar(QStringLiteral("DELETE FROM GN_DLOGE AS [z'] WHERE 1=0; DELETE FROM NM_CESAN; --']")), 1);
    EXPECT_EQ(own(QStringLiteral("SELECT COUNT(*) FROM NM_CESAN")).rows[0][0].toInt(), rows);
}

INSTANTIATE_TEST_SUITE_P(Motores, ServerTablesTest, testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL),
                         EngineLabel);

} // namespace
