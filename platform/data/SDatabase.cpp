/*
 * Opens the database chosen by DriverName and lends it out through connection(), which ExecSQL
 * uses too. For PostgreSQL the name=value settings are first turned into a libpq connection text;
 * SQLite needs only the file name. The object owns the connection, so a reference from
 * connection() is good only until disconnecting.
 */
#include "SDatabase.h"
#include "DbConnection.h"
#include "SysUtils.h"

namespace {

// A libpq connection value in single quotes, so that blanks and quotes in it
// stay inside the value.
QString conninfoValue(const QString& value)
{
    QString escaped = value;
    // Backslashes are doubled first; in the other order the ones placed before quotes would be
    // doubled too. The value a'b ends up as 'a\'b'.
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), QLatin1String("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString postgresConninfo(const TStringList& params)
{
    static const struct { const char* setting; const char* key; } keys[] = {
        {"Server", "host"}, {"Port", "port"}, {"Database", "dbname"}, {"User_Name", "user"}, {"Password", "password"}};
    QStringList parts;
    for (const auto& k : keys) {
        const QString value = params.Values(QLatin1String(k.setting));
        // Empty settings are left out, so that libpq applies its own defaults for them.
        if (!value.isEmpty())
            parts << QLatin1String(k.key) + QLatin1Char('=') + conninfoValue(value);
    }
    parts << QStringLiteral("client_encoding='UTF8'");
    return parts.join(QLatin1Char(' '));
}

} // namespace

SDatabase::SDatabase(QObject* AOwner) : QObject(AOwner) {}

SDatabase::~SDatabase() = default;

void SDatabase::SetConnected(bool connected)
{
    // Asking for the present state does nothing, so AfterConnect does not run again on an open
    // connection.
    if (connected == Connected())
        return;
    if (!connected) {
        m_db.reset();
        return;
    }
    const QString driver = DriverName.trimmed().toUpper();
    if (driver == QLatin1String("SQLITE")) {
        const QString file = Params.Values(QStringLiteral("Database"));
        if (file.isEmpty())
            throw EDatabaseError(QStringLiteral("%1: falta el archivo de la base de datos (Database)").arg(Name()));
        m_db = TDbConnection::OpenSQLite(file);
    } else if (driver == QLatin1String("PG")) {
        m_db = TDbConnection::OpenPostgreSQL(postgresConninfo(Params));
    } else {
        throw EDatabaseError(QStringLiteral("%1: el controlador de base de datos \"%2\" no está disponible")
                                 .arg(Name(), DriverName));
    }
    // Called once m_db is set, so the handler can already run statements through Sender.
    if (AfterConnect)
        AfterConnect(this);
}

qint64 SDatabase::ExecSQL(const QString& sql, const QVector<Variant>& params)
{
    return connection().Execute(sql, params);
}

TDbConnection& SDatabase::connection() const
{
    if (!m_db)
        throw EDatabaseError(QStringLiteral("%1: no hay conexión con la base de datos").arg(Name()));
    return *m_db;
}
