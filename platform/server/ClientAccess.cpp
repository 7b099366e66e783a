/*
 * Decides what client statements may touch and prepares the PostgreSQL logins that go with it.
 * GrantClientAccess is the set-up step: it runs the access script and then creates or updates a
 * role for each user found in SV_USUAR. OpenClientConnection is the step at run time, adding the
 * table lists to the caller's limits before a client connection is opened. UserRoleName ties the
 * two together, since a login must use the very name that set-up created.
 */
#include "ClientAccess.h"
#include "DemoDatabase.h"
#include "SysUtils.h"
#include <QDir>
#include <QFile>

namespace {

// Doubles embedded quotes, so a"b becomes "a""b". Role names need the quoting because they contain
// '@'.
QString quotedName(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

// PostgreSQL takes no bound parameters in CREATE ROLE, so the value is written as a literal with
// its quotes doubled.
QString quotedText(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
}

void runAccessScript(TDbConnection& owner)
{
    QFile file(QDir(SchemaDirectory()).filePath(QStringLiteral("access.sql")));
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("No se pudo leer %1").arg(file.fileName()));
    owner.ExecuteScript(QString::fromUtf8(file.readAll()));
}

// A role is made once, with the first password; later runs leave the
// password its user has chosen since, unless `resetPasswords`.
void makeUserRoles(TDbConnection& owner, const QString& firstPassword, bool resetPasswords)
{
    const QString database = owner.DatabaseName();
    // The group is only named here, not created, so it must exist before the script runs.
    const QString group = quotedName(QStringLiteral("vnm_usuarios@") + database);
    QStringList script;
    for (const QVector<Variant>& row : owner.Query(QStringLiteral("SELECT COD_USUA FROM SV_USUAR ORDER BY COD_USUA")).rows) {
        const QString role = UserRoleName(VarToStr(row[0]), database);
        // PostgreSQL cuts identifiers at 63 bytes, which could merge two users into one role. The
        // size is taken in UTF-8, where "ñ" counts as two.
        if (role.toUtf8().size() > 63)
            throw EDatabaseError(QStringLiteral("El nombre del usuario de PostgreSQL %1 pasa de 63 caracteres").arg(role));
        const bool exists = !owner.Query(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = :NAME"), {role}).rows.isEmpty();
        if (!exists || resetPasswords) {
            if (firstPassword.isEmpty())
                throw EDatabaseError(QStringLiteral("Falta la primera contraseña de los usuarios nuevos"));
            // The three texts are filled in by one arg call, so a "%1" inside a name is not taken
            // for a placeholder.
            script << QStringLiteral("%1 ROLE %2 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOBYPASSRLS PASSWORD %3")
                          .arg(exists ? QStringLiteral("ALTER") : QStringLiteral("CREATE"), quotedName(role),
                               quotedText(owner.EncryptedPassword(role, firstPassword)));
        }
        // Existing roles are granted the group again, which PostgreSQL accepts without effect.
        script << QStringLiteral("GRANT %1 TO %2").arg(group, quotedName(role));
    }
    // Statements are gathered first, so a name too long or a missing password raises before any
    // role is changed.
    if (!script.isEmpty())
        owner.ExecuteScript(script.join(QStringLiteral(";\n")));
}

} // namespace

const QStringList& ServerTables()
{
    static const QStringList tables{QStringLiteral("SV_USUAR"), QStringLiteral("SV_USEMP"),
                                    QStringLiteral("SV_PERMI"), QStringLiteral("SV_SESIO"),
                                    QStringLiteral("SV_PLANT"), QStringLiteral("SV_INTEN")};
    return tables;
}

const QStringList& ClientReadOnlyTables()
{
    static const QStringList tables{QStringLiteral("GN_PROGR"), QStringLiteral("GN_USUAR")};
    return tables;
}

// " ANA " in database varnel gives "ana@varnel". PostgreSQL roles belong to the whole server, so
// the suffix keeps users of different databases apart.
QString UserRoleName(const QString& user, const QString& database)
{
    return user.trimmed().toLower() + QLatin1Char('@') + database;
}

void GrantClientAccess(TDbConnection& owner, const QString& firstPassword, bool resetPasswords)
{
    if (owner.Engine() != TDbEngine::PostgreSQL)
        return;
    runAccessScript(owner);
    makeUserRoles(owner, firstPassword, resetPasswords);
}

std::unique_ptr<TDbConnection> OpenClientConnection(TDbConnection& server, const TClientAccess& limits)
{
    // The limits are copied and both lists overwritten, so whatever table lists the caller passed
    // are not used.
    TClientAccess access = limits;
    access.hiddenTables = ServerTables();
    access.readOnlyTables = ClientReadOnlyTables();
    return server.OpenClientSide(access);
}
