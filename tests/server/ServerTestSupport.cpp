/*
 * Creates the databases that the server tests run on and removes them when the run ends.
 * NewDatabase makes an SQLite file name or a PostgreSQL database and returns the text to connect
 * to it; the other openers build on that. PostgreSQL names are recorded in a global test
 * environment, whose TearDown drops them. The shared demo database is built on first use and then
 * reopened, so tests that write need a private one.
 */
#include "ServerTestSupport.h"
#include "DemoDatabase.h"
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <atomic>
#include <map>

const char* const kTestPassword = "clave de prueba 7";

namespace {

class DatabasesEnvironment : public testing::Environment {
public:
    void TearDown() override
    {
        if (created.empty())
            return;
        // The admin connection uses the cluster's own address, since PostgreSQL cannot drop the
        // database a session is connected to. FORCE ends sessions still open on the others.
        std::unique_ptr<TDbConnection> admin = TDbConnection::Open(qEnvironmentVariable("VNM_PG_URI"));
        for (const QString& name : created)
            admin->ExecuteScript(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        created.clear();
    }
    std::vector<QString> created;
    QTemporaryDir folder;
};

DatabasesEnvironment* environment()
{
    // The test framework takes ownership of the environment, so it is not deleted here.
    static DatabasesEnvironment* env =
        static_cast<DatabasesEnvironment*>(testing::AddGlobalTestEnvironment(new DatabasesEnvironment));
    return env;
}
// This initializer registers the environment before main starts the tests, as the framework
// requires.
[[maybe_unused]] DatabasesEnvironment* const registered = environment();

QString uniqueName()
{
    static std::atomic<int> counter{0};
    // The process id keeps names of concurrent runs on one machine apart, and the counter those
    // within a run.
    return QStringLiteral("vnm_srv_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

} // namespace

std::string EngineLabel(const testing::TestParamInfo<TDbEngine>& info)
{
    return info.param == TDbEngine::SQLite ? "SQLite" : "PostgreSQL";
}

bool EngineAvailable(TDbEngine engine, std::string& reason)
{
    // Only the variable is looked at; no connection is tried.
    if (engine == TDbEngine::PostgreSQL && qEnvironmentVariableIsEmpty("VNM_PG_URI")) {
        reason = "VNM_PG_URI is not set: no PostgreSQL cluster for this run (scripts/test starts one)";
        return false;
    }
    return true;
}

QString NewDatabase(TDbEngine engine)
{
    const QString name = uniqueName();
    if (engine == TDbEngine::SQLite)
        return QDir(environment()->folder.path()).filePath(name + QStringLiteral(".db"));
    std::unique_ptr<TDbConnection> admin = TDbConnection::Open(qEnvironmentVariable("VNM_PG_URI"));
    // A database name cannot be a bound parameter, so it goes into the text. template0 allows an
    // encoding that differs from the cluster's default.
    admin->ExecuteScript(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name));
    environment()->created.push_back(name);
    QUrl url(qEnvironmentVariable("VNM_PG_URI"));
    // Changing only the path keeps the host, user and options of the cluster's address.
    url.setPath(QLatin1Char('/') + name);
    return url.toString();
}

std::unique_ptr<TDbConnection> OpenEmptyDatabase(TDbEngine engine)
{
    return TDbConnection::Open(NewDatabase(engine));
}

std::unique_ptr<TDbConnection> OpenPrivateDemoDatabase(TDbEngine engine)
{
    const QString target = NewDatabase(engine);
    std::unique_ptr<TDbConnection> db = TDbConnection::Open(target);
    CreateDemoDatabase(*db, QString::fromUtf8(kTestPassword), QString());
    return db;
}

std::unique_ptr<TDbConnection> OpenDemoDatabase(TDbEngine engine)
{
    static std::map<TDbEngine, QString> demo;
    if (!demo.count(engine)) {
        const QString target = NewDatabase(engine);
        CreateDemoDatabase(*TDbConnection::Open(target), QString::fromUtf8(kTestPassword), QString());
        // The target is stored after the build succeeds, so a failed build is tried again in a new
        // database at the next call.
        demo[engine] = target;
    }
    return TDbConnection::Open(demo[engine]);
}
