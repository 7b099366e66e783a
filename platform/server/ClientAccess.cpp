#include "ClientAccess.h"
#include "SysUtils.h"
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

struct ClientRole {
    QString name, password;
};

QString roleName(TDbConnection& server)
{
    QString name = QStringLiteral("vnm_cli_") + server.DatabaseName().toLower();
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9_]")), QStringLiteral("_"));
    return name.left(63);
}

QString newPassword()
{
    QByteArray bytes(24, '\0');
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toHex());
}

void ensureRoleTable(TDbConnection& server)
{
    server.ExecuteScript(QStringLiteral("CREATE TABLE IF NOT EXISTS SV_ROLCL (NOM_ROLE VARCHAR(63) NOT NULL,"
                                        " CLA_ROLE VARCHAR(64) NOT NULL, PRIMARY KEY (NOM_ROLE))"));
}

std::optional<ClientRole> storedRole(TDbConnection& server, const QString& name)
{
    TDataPacket p = server.Query(QStringLiteral("SELECT CLA_ROLE FROM SV_ROLCL WHERE NOM_ROLE = :NOM_ROLE"), {name});
    if (p.rows.isEmpty())
        return std::nullopt;
    return ClientRole{name, VarToStr(p.rows[0][0])};
}

// The role's name and password are ours (letters, digits and '_'): they can stand in the text.
void grant(TDbConnection& server, const QString& role)
{
    QStringList script{
        QStringLiteral("GRANT CONNECT ON DATABASE \"%1\" TO %2").arg(server.DatabaseName(), role),
        QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(role),
        QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1").arg(role),
        QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %1").arg(role),
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO %1")
            .arg(role)};
    // A database of an older schema may lack one of them.
    for (const QVector<Variant>& row : server.Query(QStringLiteral("SELECT tablename FROM pg_tables"
                                                                   " WHERE schemaname = 'public'")).rows)
        if (ServerTables().contains(VarToStr(row[0]), Qt::CaseInsensitive))
            script << QStringLiteral("REVOKE ALL ON TABLE %1 FROM %2").arg(VarToStr(row[0]), role);
    server.ExecuteScript(script.join(QStringLiteral(";\n")));
}

ClientRole makeRole(TDbConnection& server, const QString& name)
{
    const ClientRole role{name, newPassword()};
    TDbTransaction transaction(server);
    const bool exists = !server.Query(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = :NAME"), {name})
                             .rows.isEmpty();
    server.ExecuteScript(QStringLiteral("%1 ROLE %2 LOGIN NOINHERIT PASSWORD '%3'")
                             .arg(exists ? QStringLiteral("ALTER") : QStringLiteral("CREATE"), name, role.password));
    grant(server, name);
    server.Execute(QStringLiteral("INSERT INTO SV_ROLCL (NOM_ROLE, CLA_ROLE) VALUES (:NOM_ROLE, :CLA_ROLE)"),
                   {name, role.password});
    transaction.Commit();
    return role;
}

ClientRole clientRole(TDbConnection& server, bool regrant)
{
    ensureRoleTable(server);
    const QString name = roleName(server);
    // Two servers starting at once may both make the role: the second finds the first's.
    for (int attempt = 0;; ++attempt) {
        try {
            if (std::optional<ClientRole> stored = storedRole(server, name)) {
                if (regrant)
                    grant(server, name);
                return *stored;
            }
            return makeRole(server, name);
        } catch (const EDatabaseError& e) {
            if (attempt == 2)
                throw EDatabaseError(QStringLiteral("No se pudo preparar el acceso de los clientes a la base de datos"
                                                    " (el usuario del servidor necesita el permiso CREATEROLE): %1")
                                         .arg(e.Message()));
        }
    }
}

} // namespace

const QStringList& ServerTables()
{
    static const QStringList tables{QStringLiteral("SV_USUAR"), QStringLiteral("SV_USEMP"),
                                    QStringLiteral("SV_PERMI"), QStringLiteral("SV_SESIO"),
                                    QStringLiteral("SV_PLANT"), QStringLiteral("SV_INTEN"),
                                    QStringLiteral("SV_ROLCL")};
    return tables;
}

const QStringList& ClientReadOnlyTables()
{
    static const QStringList tables{QStringLiteral("GN_PROGR"), QStringLiteral("GN_USUAR")};
    return tables;
}

void GrantClientAccess(TDbConnection& server, bool regrant)
{
    if (server.Engine() == TDbEngine::PostgreSQL)
        clientRole(server, regrant);
}

std::unique_ptr<TDbConnection> OpenClientConnection(TDbConnection& server, const TClientAccess& limits)
{
    TClientAccess access = limits;
    access.hiddenTables = ServerTables();
    access.readOnlyTables = ClientReadOnlyTables();
    if (server.Engine() == TDbEngine::PostgreSQL) {
        const ClientRole role = clientRole(server, false);
        access.role = role.name;
        access.password = role.password;
    }
    return server.OpenClientSide(access);
}
