#include "LocalAppServer.h"
#include "DemoDatabase.h"
#include "SuitePaths.h"
#include "SysUtils.h"
#include "VNmTolvaDmr.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

// Built beside the final name and renamed, so that a second client never
// opens a half-made database.
void createEmbeddedDatabase(const QString& path)
{
    const QString password = DemoPassword();
    const QString building = path + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    QFile::remove(building);
    {
        std::unique_ptr<TDbConnection> db = TDbConnection::OpenSQLite(building);
        CreateDemoDatabase(*db, password, qEnvironmentVariable("VNM_TEMPLATES_DIR"));
    }
    if (!QFile::rename(building, path)) {
        QFile::remove(building);
        if (!QFileInfo::exists(path))
            throw EDatabaseError(QStringLiteral("No se pudo crear la base de datos %1").arg(path));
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
        return std::make_unique<TVNmTolvaDmr>(TDbConnection::OpenPostgreSQL(computer));
    const QString path = EmbeddedDatabasePath();
    if (!QFileInfo::exists(path))
        createEmbeddedDatabase(path);
    return std::make_unique<TVNmTolvaDmr>(TDbConnection::OpenSQLite(path));
}

void RegisterLocalAppServer()
{
    RegisterAppServerFactory(CreateLocalAppServer);
}
