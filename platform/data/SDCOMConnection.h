#pragma once
// The connection to the application server. Connecting creates the server for
// the address (computer name and server identity); in DCOM mode and in .NET
// mode alike the same registered server answers, so the mode only decides
// which identity the form sets.
#include "AppServer.h"

#include <QObject>
#include <QString>
#include <memory>

class SDCOMConnection : public QObject {
    Q_OBJECT
public:
    explicit SDCOMConnection(QObject* AOwner = nullptr);
    ~SDCOMConnection() override;

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }

    // Server computer: empty for this machine's embedded database.
    QString ComputerName;
    // The connection's own server identity and the component's; the
    // component's, when set, is the one asked for.
    QString ServerGUID;
    QString ServerName;
    QString SetServerGUID;
    QString SetServerName;
    QString TokenPublico;

    bool Connected() const { return bool(m_server); }
    // Raises EDatabaseError when no server can be created for the address.
    void SetConnected(bool connected);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    // Raises EDatabaseError when not connected.
    IAppServer* AppServer() const;

private:
    std::unique_ptr<IAppServer> m_server;
};
