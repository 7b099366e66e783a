/*
 * Chooses the database behind the in-process application server. A computer name gives a server
 * that connects to PostgreSQL at login; a blank one opens the embedded SQLite file, which is
 * created first when absent.
 */
#include "LocalAppServer.h"
#include "DemoDatabase.h"
#include "SuitePaths.h"
#include "SysUtils.h"
#include "VNmTolvaDmr.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

void createEmbeddedDatabase(const QString& path)
{
    // Read outside the try, so a missing password setting is reported even if the file appears
    // meanwhile.
    const QString password = DemoPassword();
    try {
        CreateDemoDatabaseFile(path, password, qEnvironmentVariable("VNM_TEMPLATES_DIR"), false);
    } catch (const EDatabaseError&) {
        if (!QFileInfo::exists(path))  // a second client may have made it meanwhile
            throw;
    }
}

} // namespace

QString EmbeddedDatabasePath()
{
    return MapSuitePath(QStringLiteral("C:\\Varnel\\Nubo\\nm\\datos\\varnel.db"));
}

std::unique_ptr<IAppServer> CreateLocalAppServer(const TAppServerAddress& address)
{
    const QString computer = address.computerName.trimmed();
    if (!computer.isEmpty())
        return std::make_unique<TVNmTolvaDmr>(computer);
    const QString path = EmbeddedDatabasePath();
    if (!QFileInfo::exists(path))
        createEmbeddedDatabase(path);
    return std::make_unique<TVNmTolvaDmr>(TDbConnection::OpenSQLite(path));
}

void RegisterLocalAppServer()
{
    RegisterAppServerFactory(CreateLocalAppServer);
}
