#pragma once
// The severance module's application server: the late-bound methods and the
// providers over one database connection. One instance serves one client
// connection and keeps that client's login and company.
#include "AppServer.h"
#include "DbConnection.h"
#include <QSet>
#include <memory>

struct TServerSession {
    bool loggedIn = false;
    QString user;         // user code as stored
    QString program;
    int company = 0;      // company of AsignaEmpresa, first the login company
    int sessionId = 0;
    QString protocol;     // Set_Appserver
    QString computer;
};

class TVNmTolvaDmr : public IAppServer {
public:
    // Client statements run on a second connection that the engine keeps off
    // the server's tables, within `limits`.
    // On PostgreSQL the connection only names the database: each login
    // connects as the user's own role.
    explicit TVNmTolvaDmr(std::unique_ptr<TDbConnection> db, const TClientAccess& limits = {});
    // A PostgreSQL host or URI, connected to at login as the user's role.
    explicit TVNmTolvaDmr(const QString& postgreSQLTarget, const TClientAccess& limits = {});

    Variant Invoke(const QString& method, const QVector<Variant*>& args) override;
    TDataPacket AS_GetRecords(const QString& provider, const QString& commandText,
                              const QVector<Variant>& params) override;
    void AS_ApplyUpdates(const QString& provider, const QString& commandText, const TDataPacket& delta) override;

    const TServerSession& Session() const { return m_session; }
    TDbConnection& Database() { return *m_db; }

private:
    int ProgramLogin(Variant& request, Variant& reply, Variant& errorText);
    int Set_Appserver(Variant& protocol, Variant& computer);
    int AsignaEmpresa(Variant& company);
    int ActualizarSalidas(Variant& program);
    int Generic(Variant& request, Variant& reply);
    int EjecutarSQL(Variant& data, Variant& out, Variant& errorText);
    int DiviPol(Variant& codes, Variant& names, Variant& errorText);
    Variant BuscarFechaServidor();
    int BuscarPathProgramaArreglo(Variant& programs, const Variant& credentials, Variant& userType,
                                  Variant& userCode, Variant& result);

    QByteArray templateFile(const QString& name);
    void requireLogin() const;
    bool userHasCompany(int company);
    TDbConnection& serverDb();
    TDbConnection& clientDb();
    bool isDataProvider(const QString& provider);
    bool onPostgreSQL() const;
    void signIn(const QString& user, const QString& password);

    std::unique_ptr<TDbConnection> m_db;
    QString m_target;                        // PostgreSQL, when made from a host or URI
    std::unique_ptr<TDbConnection> m_user;   // PostgreSQL: the logged-in user's connection
    std::unique_ptr<TDbConnection> m_client;  // made at the first client statement (at login on PostgreSQL)
    TClientAccess m_limits;
    TServerSession m_session;
    QSet<QString> m_providers;  // names already found to be data providers
};
