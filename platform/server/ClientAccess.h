#pragma once
// What the statements a client sends may reach. The server's own tables
// (users, grants, permissions, sessions, failed logins, the template store)
// are out of their reach, enforced by the engine: an authorizer on SQLite; on
// PostgreSQL each user of the suite logs in as a role of their own, with the
// rights and row policies of schema/access.sql.
#include "DbConnection.h"
#include <QStringList>
#include <memory>

const QStringList& ServerTables();
// Tables that steer every desk (the programs and the users of the suite):
// clients read them, only the server's own code changes them.
const QStringList& ClientReadOnlyTables();
// The PostgreSQL role of a user of the suite in a database.
QString UserRoleName(const QString& user, const QString& database);
// PostgreSQL, run by the schema's owner: the rights and policies of
// access.sql, and a login role for each user of the suite that has none yet,
// with `firstPassword` (every user's role gets it when `resetPasswords`).
// Nothing on SQLite.
void GrantClientAccess(TDbConnection& owner, const QString& firstPassword, bool resetPasswords);
// The connection for client statements of a server over `server`, with the
// limits of `limits` (on PostgreSQL its role and password are the user's).
std::unique_ptr<TDbConnection> OpenClientConnection(TDbConnection& server, const TClientAccess& limits);
