#pragma once
// What the statements a client sends may reach. The server's own tables
// (users, grants, permissions, sessions, failed logins, the template store)
// are out of their reach, enforced by the engine: an authorizer on SQLite, a
// login role without rights on them on PostgreSQL.
#include "DbConnection.h"
#include <QStringList>
#include <memory>

const QStringList& ServerTables();
// Tables that steer every desk (the programs and the users of the suite):
// clients read them, only the server's own code changes them.
const QStringList& ClientReadOnlyTables();
// PostgreSQL: makes the database's client role when it is missing and gives
// it the client tables only; `regrant` gives them again (after a schema
// rebuild). Nothing on SQLite.
void GrantClientAccess(TDbConnection& server, bool regrant);
// The connection for client statements of a server over `server`, with the limits of `limits`.
std::unique_ptr<TDbConnection> OpenClientConnection(TDbConnection& server, const TClientAccess& limits);
