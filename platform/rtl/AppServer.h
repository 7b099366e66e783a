#pragma once
// What a client sees of the application server: late-bound methods called by
// name with by-reference variant arguments, and providers that run the
// statement a client dataset sends. The client reaches a server only through
// this interface; an implementation registers a factory for the connection.
#include "DataPacket.h"
#include "Variant.h"
#include <QString>
#include <QVector>
#include <functional>
#include <initializer_list>
#include <memory>

class IAppServer {
public:
    virtual ~IAppServer() = default;

    // Late-bound call: ProgramLogin, Set_Appserver, AsignaEmpresa, ActualizarSalidas,
    // Generic, EjecutarSQL, DiviPol, BuscarFechaServidor, BuscarPathProgramaArreglo.
    // Arguments are "var": the server may write them. An unknown method raises EVariantError.
    virtual Variant Invoke(const QString& method, const QVector<Variant*>& args) = 0;
    Variant Call(const QString& method, std::initializer_list<Variant*> args)
    {
        return Invoke(method, QVector<Variant*>(args));
    }

    // Provider side. The statement is the client's command text; params are bound by
    // position, one value per ":name" occurrence. Failures raise EDatabaseError with
    // the database's message; an unknown provider raises EDatabaseError too.
    virtual TDataPacket AS_GetRecords(const QString& provider, const QString& commandText,
                                      const QVector<Variant>& params) = 0;
    // Applies a delta (rows with row states) to the table the command text reads.
    // All or nothing: on failure nothing is written and EDatabaseError is raised.
    virtual void AS_ApplyUpdates(const QString& provider, const QString& commandText,
                                 const TDataPacket& delta) = 0;
};

// Server computer (empty: the embedded database of the suite folder; otherwise
// a PostgreSQL host or connection URI) and the server identity the client asks for.
struct TAppServerAddress {
    QString computerName;
    QString serverGuid;
    QString serverName;
};

using TAppServerFactory = std::function<std::unique_ptr<IAppServer>(const TAppServerAddress&)>;
void RegisterAppServerFactory(TAppServerFactory factory);
// Raises EDatabaseError when no server is registered or the server cannot be reached.
std::unique_ptr<IAppServer> CreateAppServer(const TAppServerAddress& address);
