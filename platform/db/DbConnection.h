#pragma once
// A connection to the database behind the application server and the direct
// queries: an embedded SQLite file or a PostgreSQL server. Statements carry
// ":name" parameters bound by position (one value per occurrence); results
// come back as data packets with field types, dates as date variants.
// Every failure raises EDatabaseError with the database's message.
#include "DataPacket.h"
#include "Variant.h"
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

enum class TDbEngine { SQLite, PostgreSQL };

// What a connection for the statements clients send may reach and spend. The
// engine enforces it: on SQLite an authorizer refuses the hidden tables, on
// PostgreSQL the statements run under a login role without rights on them.
struct TClientAccess {
    QStringList hiddenTables;    // SQLite
    QStringList readOnlyTables;  // SQLite: read, never changed
    QString role, password;    // PostgreSQL
    int rowLimit = 500000;     // rows a query may return
    qint64 byteLimit = qint64(256) << 20;  // bytes of values a query may return
    int timeoutMs = 60000;     // time a statement may take
};

class TDbConnection {
public:
    virtual ~TDbConnection() = default;

    // The embedded file, created empty (with its folder) when missing.
    static std::unique_ptr<TDbConnection> OpenSQLite(const QString& fileName);
    // A host name (database "varnel", user and password from libpq's usual
    // settings) or a connection URI / "key=value" connection text.
    static std::unique_ptr<TDbConnection> OpenPostgreSQL(const QString& hostOrUri);
    // "postgresql://...", "postgres://..." or "key=value" text: PostgreSQL; anything else: a SQLite file.
    static std::unique_ptr<TDbConnection> Open(const QString& target);
    static bool IsPostgreSQLTarget(const QString& target);
    // A login to a PostgreSQL host or URI as `user` (unless the URI names its
    // own) with `password`, never with one stored on this computer.
    static std::unique_ptr<TDbConnection> OpenPostgreSQLAs(const QString& hostOrUri, const QString& user,
                                                           const QString& password);
    // The database a PostgreSQL host or URI names.
    static QString PostgreSQLDatabase(const QString& hostOrUri);

    // A second connection to the same database for client statements.
    virtual std::unique_ptr<TDbConnection> OpenClientSide(const TClientAccess& access) const = 0;
    // PostgreSQL: the same database under another login, with nothing stored on
    // this computer (no password file); EDatabaseError elsewhere.
    virtual std::unique_ptr<TDbConnection> OpenAs(const QString& user, const QString& password) const;
    // PostgreSQL: the SCRAM verifier of a role's password, made here so that
    // the password itself never reaches the server; EDatabaseError elsewhere.
    virtual QString EncryptedPassword(const QString& role, const QString& password) const;

    virtual TDbEngine Engine() const = 0;
    virtual QString DatabaseName() const = 0;
    virtual QString ServerName() const = 0;

    // One statement that only reads; a statement that would write is refused.
    virtual TDataPacket Query(const QString& sql, const QVector<Variant>& params = {}) = 0;
    // One statement of any kind; the number of rows it changed.
    virtual qint64 Execute(const QString& sql, const QVector<Variant>& params = {}) = 0;
    // Several statements without parameters (schema and demo scripts).
    virtual void ExecuteScript(const QString& script) = 0;

    virtual void StartTransaction() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool InTransaction() const = 0;
};

// Rolls back on destruction unless committed.
class TDbTransaction {
public:
    explicit TDbTransaction(TDbConnection& db) : m_db(db) { m_db.StartTransaction(); }
    ~TDbTransaction();
    void Commit();
    TDbTransaction(const TDbTransaction&) = delete;
    TDbTransaction& operator=(const TDbTransaction&) = delete;
private:
    TDbConnection& m_db;
    bool m_done = false;
};
