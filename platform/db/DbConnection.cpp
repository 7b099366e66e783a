/*
 * Chooses the engine for a target text and creates its connection, supplies the refusals an engine
 * without logins inherits, and ends transactions for their guard object. Open relies on
 * IsPostgreSQLTarget to pick between the two factories.
 */
#include "DbConnection.h"
#include "PgConnection.h"
#include "SQLiteConnection.h"
#include "SysUtils.h"
#include <QDir>
#include <QFileInfo>

std::unique_ptr<TDbConnection> TDbConnection::OpenSQLite(const QString& fileName)
{
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    return std::make_unique<TSQLiteConnection>(fileName);
}

std::unique_ptr<TDbConnection> TDbConnection::OpenPostgreSQL(const QString& hostOrUri)
{
    return std::make_unique<TPgConnection>(hostOrUri);
}

std::unique_ptr<TDbConnection> TDbConnection::OpenPostgreSQLAs(const QString& hostOrUri, const QString& user,
                                                               const QString& password)
{
    return std::make_unique<TPgConnection>(hostOrUri, TPgLogin{user, password});
}

QString TDbConnection::PostgreSQLDatabase(const QString& hostOrUri)
{
    return TPgConnection::DatabaseOf(hostOrUri);
}

std::unique_ptr<TDbConnection> TDbConnection::OpenAs(const QString&, const QString&) const
{
    throw EDatabaseError(QStringLiteral("Esta base de datos no tiene usuarios propios"));
}

QString TDbConnection::EncryptedPassword(const QString&, const QString&) const
{
    throw EDatabaseError(QStringLiteral("Esta base de datos no tiene usuarios propios"));
}

bool TDbConnection::IsPostgreSQLTarget(const QString& target)
{
    // "host=db1" goes to PostgreSQL, and so does a file path containing "="; a bare "db1" counts
    // as a SQLite file, so a plain host name has to go through OpenPostgreSQL.
    return target.startsWith(QLatin1String("postgresql://")) || target.startsWith(QLatin1String("postgres://"))
        || target.contains(QLatin1Char('='));
}

std::unique_ptr<TDbConnection> TDbConnection::Open(const QString& target)
{
    return IsPostgreSQLTarget(target) ? OpenPostgreSQL(target) : OpenSQLite(target);
}

TDbTransaction::~TDbTransaction()
{
    if (m_done)
        return;
    // An exception leaving a destructor would end the program.
    try {
        m_db.Rollback();
    } catch (const Exception&) {
        // the connection is gone; the database drops the transaction itself
    }
}

void TDbTransaction::Commit()
{
    m_db.Commit();
    // Set only once the commit has returned: if it raises, the destructor still rolls back.
    m_done = true;
}
