#pragma once
// PostgreSQL through libpq. The session's DateStyle is ISO with day-month-year
// input, so a quoted "dd/mm/yyyy" literal and a bound date denote the same
// timestamp. Parameters travel as untyped text and the server types them
// from the statement, refusing a value that does not convert.
#include "DbConnection.h"
#include <QHash>
#include <QElapsedTimer>
#include <optional>
#include <string>

struct pg_conn;
struct pg_result;
struct ParamBuffers;

// A user's own login: no password file is read for it.
struct TPgLogin {
    QString user, password;
};

class TPgConnection : public TDbConnection {
public:
    explicit TPgConnection(const QString& hostOrUri);
    // The target's own user when it names one, else the login's.
    TPgConnection(const QString& hostOrUri, const TPgLogin& login);
    // A connection for client statements: the owner's database under the access's login.
    TPgConnection(const TPgConnection& owner, const TClientAccess& access);
    TPgConnection(const TPgConnection& owner, const TPgLogin& login);
    ~TPgConnection() override;

    static QString DatabaseOf(const QString& hostOrUri);

    std::unique_ptr<TDbConnection> OpenClientSide(const TClientAccess& access) const override;
    std::unique_ptr<TDbConnection> OpenAs(const QString& user, const QString& password) const override;
    QString EncryptedPassword(const QString& role, const QString& password) const override;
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
    // A client statement: its text, its prepared name, and whether it runs in a transaction of its own.
    struct TClientStatement {
        QByteArray text;
        std::string name;
        bool own = true;
    };
    TDataPacket clientQuery(const QString& sql, const QVector<Variant>& params);
    void sendClientQuery(const TClientStatement& statement, const ParamBuffers& texts);
    TDataPacket clientRows(const TClientStatement& statement, QString& error, QString& refusal);
    void takeRow(const pg_result* res, TDataPacket& packet, qint64& bytes, QString& refusal) const;
    pg_result* checked(pg_result* raw);
    QString failure(const pg_result* res);
    void reconnectIfLost();
    void command(const char* sql);

    pg_conn* m_conn = nullptr;
    bool m_inTransaction = false;
    std::optional<TClientAccess> m_access;  // set on a client connection
    QElapsedTimer m_started;                // since the current statement was sent
    // Client statements prepared on this session, by text; a bound keeps a client that sends ever new texts small.
    static constexpr int kMaxPrepared = 500;
    QHash<QByteArray, std::string> m_prepared;
    quint64 m_statements = 0;  // names given so far
};
