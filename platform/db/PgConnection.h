#pragma once
// PostgreSQL through libpq. The session's DateStyle is ISO with day-month-year
// input, so a quoted "dd/mm/yyyy" literal and a bound date denote the same
// timestamp. Parameters travel as untyped text and the server types them
// from the statement, refusing a value that does not convert.
#include "DbConnection.h"
#include <optional>

struct pg_conn;
struct pg_result;
struct ParamBuffers;

class TPgConnection : public TDbConnection {
public:
    explicit TPgConnection(const QString& hostOrUri);
    // A connection for client statements: the owner's database under the access's login.
    TPgConnection(const TPgConnection& owner, const TClientAccess& access);
    ~TPgConnection() override;

    std::unique_ptr<TDbConnection> OpenClientSide(const TClientAccess& access) const override;
    TDbEngine Engine() const override { return TDbEngine::PostgreSQL; }
    QString DatabaseName() const override;
    QString ServerName() const override;

    TDataPacket Query(const QString& sql, const QVector<Variant>& params = {}) override;
    qint64 Execute(const QString& sql, const QVector<Variant>& params = {}) override;
    void ExecuteScript(const QString& script) override;

    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override { return m_inTransaction; }

private:
    pg_result* run(const QString& sql, const QVector<Variant>& params, bool readOnly);
    pg_result* clientQuery(const QByteArray& text, const ParamBuffers& texts);
    pg_result* checked(pg_result* raw);
    void reconnectIfLost();
    void command(const char* sql);

    pg_conn* m_conn = nullptr;
    bool m_inTransaction = false;
    std::optional<TClientAccess> m_access;  // set on a client connection
};
