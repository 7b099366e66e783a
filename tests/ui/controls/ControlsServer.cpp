#include "ControlsServer.h"

#include "DbConnection.h"
#include "LocalAppServer.h"

QTemporaryDir* ControlsServer::home = nullptr;

void ControlsServer::SetUpTestSuite()
{
    home = new QTemporaryDir;
    qputenv("VARNEL_HOME", home->path().toUtf8());
    qputenv("VNM_DEMO_PASSWORD", "clave-de-prueba");
    RegisterLocalAppServer();
}

void ControlsServer::TearDownTestSuite()
{
    delete home;
    home = nullptr;
}

void ControlsServer::SetUp()
{
    connection.SetConnected(true);
    Variant request(QVector<Variant>{Variant(""), Variant("ADMIN"), Variant("clave-de-prueba"), Variant(""),
                                     Variant(1), Variant("VNmTolva"), Variant("equipo"), Variant("DCOM")});
    Variant reply, error;
    const Variant status = connection.AppServer()->Call(QStringLiteral("ProgramLogin"), {&request, &reply, &error});
    ASSERT_NE(status.toInt(), 1) << VarToStr(error).toStdString();
}

std::unique_ptr<SClientDataSet> ControlsServer::dataSet(const QString& sql)
{
    auto ds = std::make_unique<SClientDataSet>();
    ds->ProviderName = QStringLiteral("DtsPTemporal");
    ds->RemoteServer = &connection;
    ds->SetCommandText(sql);
    return ds;
}

QVector<Variant> ControlsServer::column(const QString& sql, int index)
{
    const TDataPacket packet = TDbConnection::OpenSQLite(EmbeddedDatabasePath())->Query(sql);
    QVector<Variant> values;
    for (const auto& row : packet.rows)
        values << row[index];
    return values;
}
