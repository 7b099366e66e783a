/*
 * Checks which server identity a connection asks for and how it behaves before, during and after
 * being connected. The tests replace the process-wide application server factory with one of their
 * own, which either records the address it receives or throws. They put the local server back at
 * the end, since later tests in the same process would otherwise meet the replaced factory.
 */
#include "LocalAppServer.h"
#include "SDCOMConnection.h"
#include "SysUtils.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct IdentityCase {
    const char* guid;
    const char* setGuid;
    const char* name;
    const char* setName;
    const char* askedGuid;
    const char* askedName;
};

class ConnectionIdentity : public testing::TestWithParam<IdentityCase> {};

// DCOM mode leaves the component's identity empty; .NET mode sets both, so the
// component's, when there is one, is the identity asked for.
TEST_P(ConnectionIdentity, AsksForTheComponentsIdentityFirst)
{
    QTemporaryDir home;
    qputenv("VARNEL_HOME", home.path().toUtf8());
    qputenv("VNM_DEMO_PASSWORD", "clave-de-prueba");
    TAppServerAddress asked;
    // The factory holds a reference to a local variable, so it must be replaced again before this
    // test returns.
    RegisterAppServerFactory([&asked](const TAppServerAddress& a) {
        asked = a;
        return CreateLocalAppServer(a);
    });
    const IdentityCase& c = GetParam();
    SDCOMConnection conn;
    conn.ServerGUID = QString::fromUtf8(c.guid);
    conn.SetServerGUID = QString::fromUtf8(c.setGuid);
    conn.ServerName = QString::fromUtf8(c.name);
    conn.SetServerName = QString::fromUtf8(c.setName);
    EXPECT_THROW(conn.AppServer(), EDatabaseError);
    conn.SetConnected(true);
    EXPECT_TRUE(conn.Connected());
    EXPECT_EQ(asked.serverGuid, QString::fromUtf8(c.askedGuid));
    EXPECT_EQ(asked.serverName, QString::fromUtf8(c.askedName));
    EXPECT_TRUE(asked.computerName.isEmpty());
    Variant date = conn.AppServer()->Call(QStringLiteral("BuscarFechaServidor"), {});
    EXPECT_GT(date.toDate(), 45000.0);
    conn.Close();
    EXPECT_FALSE(conn.Connected());
    EXPECT_THROW(conn.AppServer(), EDatabaseError);
    RegisterLocalAppServer();
}

// The third case decides the precedence: with both pairs filled and different, {NET} and Net are
// asked for, not {5A1} and Dcom.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionIdentity,
    testing::Values(IdentityCase{"{5A1}", "", "VNmTolva.VNmTolvaDmr", "", "{5A1}", "VNmTolva.VNmTolvaDmr"},
                    IdentityCase{"{NET}", "{NET}", "VNmTolvaNet", "VNmTolvaNet", "{NET}", "VNmTolvaNet"},
                    IdentityCase{"{5A1}", "{NET}", "Dcom", "Net", "{NET}", "Net"}));

TEST(SDCOMConnection, AnUnreachableServerLeavesItDisconnected)
{
    // The lambda needs its explicit return type because its body only throws.
    RegisterAppServerFactory([](const TAppServerAddress& a) -> std::unique_ptr<IAppServer> {
        throw EDatabaseError(QStringLiteral("No se pudo conectar con %1").arg(a.computerName));
    });
    SDCOMConnection conn;
    conn.ComputerName = QStringLiteral("servidor-inexistente");
    EXPECT_THROW(conn.SetConnected(true), EDatabaseError);
    EXPECT_FALSE(conn.Connected());
    RegisterLocalAppServer();
}

} // namespace
