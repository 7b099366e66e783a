// Re-query of parameterised datasets against the real local application
// server, whose requests are counted on their way in, and of direct queries
// over a real SQLite file.
#include "UGnLibre.h"

#include "AppServer.h"
#include "DateUtils.h"
#include "DbConnection.h"
#include "LocalAppServer.h"
#include "PgDemoDatabase.h"
#include "SClientDataSet.h"
#include "SDCOMConnection.h"
#include "SDatabase.h"
#include "SQuery.h"
#include "SysUtils.h"
#include "test_ScopedEnv.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The real server behind a counter of the provider requests it receives.
class ServidorContado : public IAppServer {
public:
    // Takes ownership of the real server but only refers to the counter, which must therefore
    // outlive the connection holding this object.
    ServidorContado(std::unique_ptr<IAppServer> pReal, int& pPedidos) : m_real(std::move(pReal)), m_pedidos(pPedidos) {}
    // Not counted, so calls such as the login leave the number of data requests alone.
    Variant Invoke(const QString& method, const QVector<Variant*>& args) override { return m_real->Invoke(method, args); }
    TDataPacket AS_GetRecords(const QString& provider, const QString& commandText,
                              const QVector<Variant>& params) override
    {
        // Counted before it is forwarded, so a request that fails on the real server still shows.
        ++m_pedidos;
        return m_real->AS_GetRecords(provider, commandText, params);
    }
    void AS_ApplyUpdates(const QString& provider, const QString& commandText, const TDataPacket& delta) override
    {
        m_real->AS_ApplyUpdates(provider, commandText, delta);
    }

private:
    std::unique_ptr<IAppServer> m_real;
    int& m_pedidos;
};

// Shared by the connections of both engines and by all the tests, so it means something only after
// SetUp has put it back to 0.
int gPedidos = 0;

// The values serve as indexes into the two connections kept by Conexion, so they must stay 0 and
// 1.
enum class Motor { SQLite, PostgreSQL };

// A demo database of its own on the run's PostgreSQL server (VNM_PG_URI),
// dropped when the run ends.
class BasePostgres {
public:
    QString Crear(const QString& pStServidor, const QByteArray& pStClave)
    {
        m_servidor = pStServidor;
        // The process id keeps two runs on the same server from using one database. The name is
        // stored before the creation, so Borrar also tries to drop a database whose creation
        // failed half way.
        m_nombre = QStringLiteral("vnm_reconsultar_%1").arg(QCoreApplication::applicationPid());
        return CreatePgDemoDatabase(pStServidor, m_nombre, QString::fromLatin1(pStClave));
    }
    // The connection is closed first because PostgreSQL refuses to drop a database that still has
    // sessions. An empty name means none was made in this run, and clearing it afterwards makes a
    // second call harmless.
    void Borrar(SDCOMConnection& pConexion)
    {
        if (m_nombre.isEmpty())
            return;
        pConexion.Close();
        TDbConnection::Open(m_servidor)->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_nombre));
        m_nombre.clear();
    }

private:
    QString m_servidor;
    QString m_nombre;
};

// One logged-in connection per engine for the whole file, over a demo
// database of its own; nullptr when the engine is not there in this run.
SDCOMConnection* Conexion(Motor pMotor)
{
    static QTemporaryDir lSuite;
    static SDCOMConnection lConexiones[2];
    static BasePostgres lBasePg;
    // Local statics are destroyed in reverse order of construction. Being the last one, this runs
    // its cleanup while the connections, the database record and the suite folder still exist;
    // moved above them, it would use destroyed objects.
    static const struct Limpieza {
        ~Limpieza() { lBasePg.Borrar(lConexiones[int(Motor::PostgreSQL)]); }
    } lLimpieza;
    SDCOMConnection& lConexion = lConexiones[int(pMotor)];
    // After the first call for an engine the open connection is handed out again, so the database
    // is created and the login made once and not per test.
    if (lConexion.Connected())
        return &lConexion;
    const QByteArray lClave = "clave-reconsultar";
    entorno_prueba::ScopedEnv lHome("VARNEL_HOME", lSuite.path().toUtf8());
    entorno_prueba::ScopedEnv lDemo("VNM_DEMO_PASSWORD", lClave);
    if (pMotor == Motor::PostgreSQL) {
        const QString lStServidor = qEnvironmentVariable("VNM_PG_URI");
        if (lStServidor.isEmpty())
            return nullptr;
        lConexion.ComputerName = lBasePg.Crear(lStServidor, lClave);
    }
    // Must be registered before Open, which is when the connection gets its server; the counter
    // wraps whatever server is created for that address.
    RegisterAppServerFactory([](const TAppServerAddress& pDireccion) -> std::unique_ptr<IAppServer> {
        return std::make_unique<ServidorContado>(CreateLocalAppServer(pDireccion), gPedidos);
    });
    lConexion.Open();
    RegisterLocalAppServer();   // later connections of the binary meet the plain server
    Variant lVaSolicitud(QVector<Variant>{QString(), QStringLiteral("ADMIN"), QString::fromLatin1(lClave), QString(), 1,
                                          QStringLiteral("VNmTolva"), QStringLiteral("127.0.0.1"),
                                          QStringLiteral("DCOM")});
    Variant lVaRespuesta, lVaError;
    lConexion.AppServer()->Call(QStringLiteral("ProgramLogin"), {&lVaSolicitud, &lVaRespuesta, &lVaError});
    return &lConexion;
}

class ReConsultarServidor : public ::testing::TestWithParam<Motor> {
protected:
    // Some tests call this again for each case of a table, so it must work on a dataset already in
    // use: it closes the query, empties the SQL before adding the lines, and restarts the counter.
    void SetUp() override
    {
        m_conexion = Conexion(GetParam());
        if (!m_conexion)
            GTEST_SKIP() << "VNM_PG_URI is not set";
        m_qry.SetName(QStringLiteral("QryBiCargo"));
        m_qry.ProviderName = QStringLiteral("DtsPBiCargo");
        m_qry.RemoteServer = m_conexion;
        m_qry.Close();
        m_qry.SQL().Clear();
        m_qry.SQL().Add(QStringLiteral("SELECT COD_CARG, NOM_CARG FROM BI_CARGO"));
        // ReConsultar assigns by position, so the company is value 0 and the indicator value 1 in
        // every list the tests pass.
        m_qry.SQL().Add(QStringLiteral("WHERE COD_EMPR = :PSM_COD_EMPR AND IND_ACTI = :PST_IND_ACTI"));
        m_qry.SQL().Add(QStringLiteral("ORDER BY COD_CARG"));
        gPedidos = 0;
    }

    QString Cargo() const { return m_qry.FieldByName(QStringLiteral("COD_CARG"))->AsString(); }

    SDCOMConnection* m_conexion = nullptr;
    TDtmGnLibre m_lib;
    SClientDataSet m_qry;
};

// An empty forzar makes the call without the third argument, so the default is tested apart from
// an explicit false. cerrarAntes closes the dataset before the call, as a caller might.
struct Llamada {
    QVector<Variant> valores;
    std::optional<bool> forzar;
    bool cerrarAntes = false;
};

TEST_P(ReConsultarServidor, RequestsSentOnlyWhenClosedChangedOrForced)
{
    // pedidos is the total over all the calls of a case, and empresa and indicador are the
    // parameters at the end. For the shorter list, {1, "I"} sends one request and {2} another;
    // only the company changes to 2 and the indicator stays "I".
    const struct {
        const char* caso;
        QVector<Llamada> llamadas;
        int pedidos;
        int empresa;
        const char* indicador;
    } casos[] = {
        {"two calls with equal values", {{{1, "A"}}, {{1, "A"}}}, 1, 1, "A"},
        {"equal values given as text and as a number", {{{1, "A"}}, {{"1", "A"}}}, 1, 1, "A"},
        {"second value differs", {{{1, "A"}}, {{1, "I"}}}, 2, 1, "I"},
        {"first value differs", {{{1, "A"}}, {{2, "A"}}}, 2, 2, "A"},
        {"empty list re-queries and assigns nothing", {{{1, "A"}}, {{}}, {{}}}, 3, 1, "A"},
        {"Null re-queries and keeps the parameter", {{{1, "A"}}, {{1, Variant::Null()}}}, 2, 1, "A"},
        {"Empty re-queries and keeps the parameter", {{{1, "A"}}, {{Variant(), "A"}}}, 2, 1, "A"},
        {"shorter list keeps the other parameter", {{{1, "I"}}, {{2}}}, 2, 2, "I"},
        {"force on equal values", {{{1, "A"}}, {{1, "A"}, true}}, 2, 1, "A"},
        {"force off on equal values", {{{1, "A"}}, {{1, "A"}, false}}, 1, 1, "A"},
        {"closed by the caller", {{{1, "A"}}, {{1, "A"}, std::nullopt, true}}, 2, 1, "A"},
        // a number against a text parameter: the comparison cannot convert "A"
        {"value that cannot be compared differs", {{{1, "A"}}, {{1, 5}}}, 2, 1, "5"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        SetUp();
        // Parameters are cleared so that values left by the previous case can neither count as
        // equal nor stand in for one this case does not give.
        m_qry.Params()[0]->SetDataType(TFieldType::ftUnknown);
        m_qry.Params()[0]->Clear();
        m_qry.Params()[1]->Clear();
        for (const Llamada& l : c.llamadas) {
            if (l.cerrarAntes)
                m_qry.Close();
            if (l.forzar)
                m_lib.ReConsultar(&m_qry, l.valores, *l.forzar);
            else
                m_lib.ReConsultar(&m_qry, l.valores);
            // Rows are numbered from 1, so every call must end on the first row, or on 0 when
            // there is none, whether or not it sent a request.
            EXPECT_EQ(m_qry.RecNo(), m_qry.IsEmpty() ? 0 : 1);
            if (m_qry.RecordCount() > 1)
                m_qry.Next();   // the next call must come back to the first row
        }
        EXPECT_EQ(gPedidos, c.pedidos);
        EXPECT_EQ(m_qry.Params()[0]->AsInteger(), c.empresa);
        EXPECT_EQ(m_qry.Params()[1]->AsString(), QString::fromLatin1(c.indicador));
        EXPECT_TRUE(m_qry.Active());
    }
}

TEST_P(ReConsultarServidor, SameValuesRepositionOnTheFirstRow)
{
    m_lib.ReConsultar(&m_qry, {1, QStringLiteral("A")});
    const QString lStPrimero = Cargo();
    m_qry.Last();
    // Guards the test itself: with a single row, the last would also be the first and the
    // repositioning below would prove nothing.
    ASSERT_NE(Cargo(), lStPrimero);
    m_lib.ReConsultar(&m_qry, {1, QStringLiteral("A")});
    EXPECT_EQ(gPedidos, 1);
    EXPECT_EQ(Cargo(), lStPrimero);
    EXPECT_EQ(lStPrimero, QStringLiteral("AUX04"));
}

TEST_P(ReConsultarServidor, UnassignedInputParameterRefusesToOpen)
{
    // The message counts parameters from 1, so index 1 is reported as 2, and with several missing
    // the first is named. Null and Empty do not assign anything, so they leave the parameter as
    // unassigned as leaving it out.
    const struct { const char* caso; QVector<Variant> valores; const char* mensaje; } casos[] = {
        {"second never assigned", {1}, "No se ha asignado el parámetro 2 de la consulta QryBiCargo"},
        {"second given as Null", {1, Variant::Null()}, "No se ha asignado el parámetro 2 de la consulta QryBiCargo"},
        {"first given as Empty", {Variant(), "A"}, "No se ha asignado el parámetro 1 de la consulta QryBiCargo"},
        {"empty list", {}, "No se ha asignado el parámetro 1 de la consulta QryBiCargo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        SetUp();
        m_qry.Params()[0]->Clear();
        m_qry.Params()[1]->Clear();
        try {
            m_lib.ReConsultar(&m_qry, c.valores);
            ADD_FAILURE() << "opened";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.mensaje));
        }
        EXPECT_FALSE(m_qry.Active());
        // The check comes before the opening, so nothing reaches the server.
        EXPECT_EQ(gPedidos, 0);
    }
}

TEST_P(ReConsultarServidor, QueryWithoutRowsStaysOpenAndEmpty)
{
    m_lib.ReConsultar(&m_qry, {9, QStringLiteral("A")});
    EXPECT_TRUE(m_qry.Active());
    EXPECT_TRUE(m_qry.IsEmpty());
    // An open dataset without rows is still open: the same values must not send a second request
    // just because nothing was found.
    m_lib.ReConsultar(&m_qry, {9, QStringLiteral("A")});
    EXPECT_EQ(gPedidos, 1);
}

TEST_P(ReConsultarServidor, MoreValuesThanParametersFail)
{
    // Two parameters and three values: the extra one is an error and is not ignored, and the query
    // is left closed.
    EXPECT_THROW(m_lib.ReConsultar(&m_qry, {1, QStringLiteral("A"), 3}), EDatabaseError);
    EXPECT_FALSE(m_qry.Active());
}

TEST_P(ReConsultarServidor, SeveranceBasesWithThePaymentDateTwice)
{
    SClientDataSet lBases;
    lBases.SetName(QStringLiteral("QryNmBases"));
    lBases.ProviderName = QStringLiteral("DtsPNmBases");
    lBases.RemoteServer = m_conexion;
    lBases.SQL().Add(QStringLiteral("SELECT COD_CONC, VAL_BASE FROM NM_BASES"));
    lBases.SQL().Add(QStringLiteral("WHERE COD_EMPR = :PSM_COD_EMPR AND COD_EMPL = :PIN_COD_EMPL"));
    lBases.SQL().Add(QStringLiteral("  AND NRO_CONT = :PST_NRO_CONT AND FEC_LIQU = :PDT_FEC_LIQU"));
    lBases.SQL().Add(QStringLiteral("  AND FEC_BASE <= :PDT_FEC_LIQU ORDER BY COD_CONC"));
    // Each appearance of a name makes its own parameter, so :PDT_FEC_LIQU counts twice and the
    // date has to be given in both positions. With four values the last one would remain
    // unassigned.
    ASSERT_EQ(lBases.Params().Count(), 5);
    const Variant lVaFecha = Variant::Date(EncodeDate(2025, 12, 31));
    const QVector<Variant> lValores{1, qint64(19345678), QStringLiteral("1"), lVaFecha, lVaFecha};
    m_lib.ReConsultar(&lBases, lValores);
    ASSERT_FALSE(lBases.IsEmpty());
    EXPECT_EQ(lBases.FieldByName(QStringLiteral("COD_CONC"))->AsInteger(), 1);
    // Moves off the first row so that the RecNo check shows the second call came back to it
    // without a new request.
    lBases.Next();
    m_lib.ReConsultar(&lBases, lValores);
    EXPECT_EQ(gPedidos, 1);
    EXPECT_EQ(lBases.RecNo(), 1);
    // The 64-bit employee id stays 64 bits on an untyped parameter.
    EXPECT_EQ(lBases.Params()[1]->Value().type(), VarType::Int64);
}

INSTANTIATE_TEST_SUITE_P(Motores, ReConsultarServidor, ::testing::Values(Motor::SQLite, Motor::PostgreSQL),
                         [](const auto& pInfo) {
                             return std::string(pInfo.param == Motor::SQLite ? "SQLite" : "PostgreSQL");
                         });

// Direct queries: each value goes in with the type its parameter declares.
class ReConsultarDirecta : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db.DriverName = QStringLiteral("SQLite");
        m_db.Params.Add(QStringLiteral("Database=") + m_dir.filePath(QStringLiteral("directa.db")));
        m_db.Open();
        m_qry.SetName(QStringLiteral("QryValor"));
        m_qry.Connection = &m_db;
        // The statement returns its own parameter, so it always gives one row and needs no table
        // in the new file.
        m_qry.SQL().Add(QStringLiteral("SELECT :PX AS VALOR"));
    }

    QTemporaryDir m_dir;
    SDatabase m_db;
    SQuery m_qry;
    TDtmGnLibre m_lib;
};

TEST_F(ReConsultarDirecta, ValueTakesTheDeclaredOrItsOwnType)
{
    const TDateTime lDtFecha = EncodeDate(2024, 2, 29) + EncodeTime(10, 30, 0, 0);
    // tipo is the variant type the parameter must hold afterwards. A declared type converts the
    // value, and Smallint keeps only the low 16 bits: 70000 - 65536 = 4464. With ftUnknown the
    // value's own type decides, though a Word is held as Integer and a Single as Double.
    const struct {
        const char* caso;
        TFieldType declarado;
        Variant valor;
        VarType tipo;
        Variant esperado;
    } casos[] = {
        {"text to Integer", TFieldType::ftInteger, "0012", VarType::Integer, 12},
        {"text to Word", TFieldType::ftWord, "7", VarType::Integer, 7},
        {"number to String", TFieldType::ftString, 45, VarType::String, "45"},
        {"integer to Smallint keeps 16 bits", TFieldType::ftSmallint, 70000, VarType::SmallInt, 4464},
        {"text to Float", TFieldType::ftFloat, "2,5", VarType::Double, 2.5},
        {"Currency declared takes a float", TFieldType::ftCurrency, 3, VarType::Double, 3.0},
        {"date-time to Date", TFieldType::ftDate, Variant::Date(lDtFecha), VarType::Date, Variant::Date(lDtFecha)},
        {"untyped takes a Smallint", TFieldType::ftUnknown, Variant::SmallInt(5), VarType::SmallInt, 5},
        {"untyped takes a Word as Integer", TFieldType::ftUnknown, Variant::Word(9), VarType::Integer, 9},
        {"untyped takes a Single as float", TFieldType::ftUnknown, Variant::Single(1.5f), VarType::Double, 1.5},
        {"untyped takes a date as date-time", TFieldType::ftUnknown, Variant::Date(lDtFecha), VarType::Date,
         Variant::Date(lDtFecha)},
        {"untyped keeps text", TFieldType::ftUnknown, "0012", VarType::String, "0012"},
        {"untyped keeps 64 bits", TFieldType::ftUnknown, qint64(1) << 40, VarType::Int64, qint64(1) << 40},
        {"untyped keeps a Boolean", TFieldType::ftUnknown, true, VarType::Boolean, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Closed and cleared so that the value is really assigned in each case and not compared
        // with the one before. The type is declared after the clearing and before the call, which
        // reads it.
        m_qry.Close();
        m_qry.Params()[0]->Clear();
        m_qry.Params()[0]->SetDataType(c.declarado);
        m_lib.ReConsultar(&m_qry, {c.valor});
        const Variant& lVaParam = m_qry.Params()[0]->Value();
        EXPECT_EQ(lVaParam.type(), c.tipo);
        EXPECT_TRUE(lVaParam == c.esperado) << lVaParam.toString().toStdString();
        EXPECT_TRUE(m_qry.Active());
        EXPECT_EQ(m_qry.RecordCount(), 1);
    }
}

TEST_F(ReConsultarDirecta, ValueThatDoesNotConvertLeavesTheQueryClosed)
{
    m_qry.Params()[0]->SetDataType(TFieldType::ftInteger);
    m_lib.ReConsultar(&m_qry, {5});
    ASSERT_TRUE(m_qry.Active());
    // The query was open with 5 and the conversion of the new text fails: it has been closed by
    // then, but the parameter still holds 5. A caller that catches the error is left without the
    // earlier rows.
    EXPECT_THROW(m_lib.ReConsultar(&m_qry, {QStringLiteral("doce")}), EVariantError);
    EXPECT_FALSE(m_qry.Active());
    EXPECT_EQ(m_qry.Params()[0]->AsInteger(), 5);
}

TEST_F(ReConsultarDirecta, ForceReopensWithEqualValues)
{
    m_lib.ReConsultar(&m_qry, {QStringLiteral("a")});
    int lInAperturas = 0;
    // Set after the first opening, so it counts reopenings only: none for equal values with force
    // off, one when forced, and one more when the value changes to "b".
    m_qry.AfterOpen = [&](TDataSet*) { ++lInAperturas; };
    m_lib.ReConsultar(&m_qry, {QStringLiteral("a")}, false);
    EXPECT_EQ(lInAperturas, 0);
    m_lib.ReConsultar(&m_qry, {QStringLiteral("a")}, true);
    m_lib.ReConsultar(&m_qry, {QStringLiteral("b")});
    EXPECT_EQ(lInAperturas, 2);
    EXPECT_EQ(m_qry.FieldByName(QStringLiteral("VALOR"))->AsString(), QStringLiteral("b"));
}

} // namespace
