/*
 * Holds the one application server object of a connection, which SetConnected creates or drops and
 * AppServer lends out while the connection keeps ownership.
 */
#include "SDCOMConnection.h"
#include "SysUtils.h"

SDCOMConnection::SDCOMConnection(QObject* AOwner) : QObject(AOwner) {}

SDCOMConnection::~SDCOMConnection() = default;

void SDCOMConnection::SetConnected(bool connected)
{
    if (connected == Connected())
        return;
    if (!connected) {
        m_server.reset();
        return;
    }
    TAppServerAddress address;
    address.computerName = ComputerName;
    // GUID and name fall back separately, so an address may pair SetServerGUID with the
    // connection's own ServerName.
    address.serverGuid = SetServerGUID.isEmpty() ? ServerGUID : SetServerGUID;
    address.serverName = SetServerName.isEmpty() ? ServerName : SetServerName;
    m_server = CreateAppServer(address);
    if (!m_server)
        throw EDatabaseError(QStringLiteral("No fue posible conectar con el servidor de aplicaciones"));
}

IAppServer* SDCOMConnection::AppServer() const
{
    if (!m_server)
        throw EDatabaseError(QStringLiteral("No hay conexión con el servidor de aplicaciones"));
    return m_server.get();
}
