#pragma once
// The embedded engine. Date-time columns hold ISO text and carry the
// VNMDATE collation, which orders and equates date texts of either form
// ("yyyy-mm-dd hh:nn:ss", "dd/mm/yyyy") as dates, so a quoted short-date
// literal finds the same rows as a bound date. SQLite does not type its
// parameters, so a value compared with a known column is converted (or
// refused) here the way PostgreSQL would convert it.
#include "DbConnection.h"
#include <QHash>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

class TSQLiteConnection : public TDbConnection {
public:
    explicit TSQLiteConnection(const QString& fileName);
    // A connection for client statements: the access's tables hidden, its limits kept.
    TSQLiteConnection(const QString& fileName, const TClientAccess& access);
    ~TSQLiteConnection() override;

    std::unique_ptr<TDbConnection> OpenClientSide(const TClientAccess& access) const override;
    TDbEngine Engine() const override { return TDbEngine::SQLite; }
    QString DatabaseName() const override { return m_fileName; }
    QString ServerName() const override { return QString(); }

    TDataPacket Query(const QString& sql, const QVector<Variant>& params = {}) override;
    qint64 Execute(const QString& sql, const QVector<Variant>& params = {}) override;
    void ExecuteScript(const QString& script) override;

    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override { return m_inTransaction; }

private:
    struct TCachedStatement;
    // The connection's prepared statement of `sql`, reset and bound to `params`;
    // it stays the connection's, for the next call with the same text.
    TCachedStatement& prepare(const QString& sql, const QVector<Variant>& params, bool readOnly);
    TCachedStatement& cached(const QString& sql, bool readOnly);
    void clearStatements();
    void bind(sqlite3_stmt* stmt, int index, const Variant& value, const QString& column);
    const QHash<QString, TPacketField>& columnTypes();
    TPacketField computedField(const QString& name, const QVector<QVector<Variant>>& rows, int col);
    QVector<TPacketField> packetFields(TCachedStatement& entry, const QVector<QVector<Variant>>& rows);
    void exec(const char* sql);
    void requireBlankTail(const char* tail);
    std::shared_ptr<void> startClock();
    [[noreturn]] void fail(const QString& context = QString()) const;
    QString engineMessage(int code, const QString& text) const;
    static int authorize(void* self, int action, const char* a1, const char* a2, const char*, const char*);
    static int progress(void* self);

    QString m_fileName;
    sqlite3* m_db = nullptr;
    bool m_inTransaction = false;
    QHash<QString, TPacketField> m_columnTypes;  // column name -> its field, when every table agrees
    bool m_columnTypesRead = false;
    std::optional<TClientAccess> m_access;  // set on a client connection
    QString m_deniedTable;                  // what the authorizer last refused
    bool m_deniedWrite = false;             // ... a change to a table clients only read
    qint64 m_deadline = 0;                  // msecs since the epoch at which a statement is interrupted
    // Statements by text, queries apart: a client re-queries the same few statements with new values.
    QHash<QString, std::shared_ptr<TCachedStatement>> m_statements[2];
};
