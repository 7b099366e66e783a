/*
 * Gives each test a logged-in connection to a demo database, and a second, direct handle on the
 * same data for checking results. The suite first prepares a temporary home, the demo password and
 * the local server. SetUp then chooses the engine, connects and logs in, and TearDown closes both
 * handles before it drops the PostgreSQL database.
 */
#include "ControlsServer.h"

#include "DemoDatabase.h"
#include "LocalAppServer.h"
#include "PgDemoDatabase.h"

#include <QCoreApplication>

QTemporaryDir* ControlsServer::home = nullptr;

void ControlsServer::SetUpTestSuite()
{
    home = new QTemporaryDir;
    qputenv("VARNEL_HOME", home->path().toUtf8());
    // ProgramLogin in SetUp sends the same password, so the two must change together.
    qputenv("VNM_DEMO_PASSWORD", "clave-de-prueba");
    RegisterLocalAppServer();
}

void ControlsServer::TearDownTestSuite()
{
    delete home;
    home = nullptr;
}

void ControlsServer::SetUp()
{
    if (GetParam() == TEngine::PostgreSQL) {
        m_serverUri = qEnvironmentVariable("VNM_PG_URI");
        // Leaves SetUp before anything is created. TearDown still runs, and the empty database
        // name tells it there is nothing to drop.
        if (m_serverUri.isEmpty())
            GTEST_SKIP() << "VNM_PG_URI is not set";
        // A database of its own, so that tests running side by side do not meet.
        static int counter = 0;
        // The process id separates parallel runs and the counter separates tests within one run,
        // as in vnm_controls_4711_2.
        m_pgDatabase = QStringLiteral("vnm_controls_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        connection.ComputerName = CreatePgDemoDatabase(m_serverUri, m_pgDatabase, DemoPassword());
        m_db = TDbConnection::Open(connection.ComputerName);
    }
    connection.SetConnected(true);
    Variant request(QVector<Variant>{Variant(""), Variant("ADMIN"), Variant("clave-de-prueba"), Variant(""),
                                     Variant(1), Variant("VNmTolva"), Variant("equipo"), Variant("DCOM")});
    Variant reply, error;
    const Variant status = connection.AppServer()->Call(QStringLiteral("ProgramLogin"), {&request, &reply, &error});
    // A status of 1 is a refused login. The assertion keeps the test body from running without
    // one.
    ASSERT_NE(status.toInt(), 1) << VarToStr(error).toStdString();
    if (!m_db)
        m_db = TDbConnection::OpenSQLite(EmbeddedDatabasePath());
}

void ControlsServer::TearDown()
{
    connection.Close();
    // PostgreSQL refuses to drop a database that still has sessions, so this handle must go first.
    m_db.reset();
    if (!m_pgDatabase.isEmpty())
        TDbConnection::Open(m_serverUri)->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_pgDatabase));
}

std::unique_ptr<SClientDataSet> ControlsServer::dataSet(const QString& sql)
{
    auto ds = std::make_unique<SClientDataSet>();
    ds->ProviderName = QStringLiteral("DtsPTemporal");
    // Only borrowed: the dataset must not outlive the fixture.
    ds->RemoteServer = &connection;
    ds->SetCommandText(sql);
    return ds;
}

QVector<Variant> ControlsServer::column(const QString& sql, int index)
{
    // Reads past the connection under test, so the values can serve as an independent reference.
    const TDataPacket packet = m_db->Query(sql);
    QVector<Variant> values;
    for (const auto& row : packet.rows)
        values << row[index];
    return values;
}
