#pragma once
// The application server in the client's process. The connection's server
// computer chooses the database: empty is the embedded SQLite file of the
// suite folder (created with the demo data on first use), anything else a
// PostgreSQL host or connection URI.
#include "AppServer.h"
#include <QString>

void RegisterLocalAppServer();
std::unique_ptr<IAppServer> CreateLocalAppServer(const TAppServerAddress& address);
// The embedded database file below the suite root.
QString EmbeddedDatabasePath();
