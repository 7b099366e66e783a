#pragma once
// The direct database connection: a driver and its settings as name=value
// lines ("Server", "Database", "User_Name", "Password", "Port"). The driver
// "SQLite" opens the file named by Database; "PG" a PostgreSQL server. The
// password travels only to the database, never into a message.
#include "Classes.h"
#include "Variant.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class TDbConnection;

class SDatabase : public QObject {
    Q_OBJECT
public:
    explicit SDatabase(QObject* AOwner = nullptr);
    ~SDatabase() override;

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }

    QString DriverName;
    TStringList Params;
    bool LoginPrompt = false;
    bool STransac = false;       // the maker's transaction switch
    int SIsolationLevel = 0;
    std::function<void(SDatabase* Sender)> AfterConnect;

    bool Connected() const { return bool(m_db); }
    // Raises EDatabaseError for an unknown driver or a refused connection.
    void SetConnected(bool connected);
    void Open() { SetConnected(true); }
    void Close() { SetConnected(false); }

    // One statement of any kind with its values by position; rows changed.
    qint64 ExecSQL(const QString& sql, const QVector<Variant>& params = {});

    // Raises EDatabaseError when not connected.
    TDbConnection& connection() const;

private:
    std::unique_ptr<TDbConnection> m_db;
};
