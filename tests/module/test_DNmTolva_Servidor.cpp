// The severance data module against the real application server on the demo
// data: every dataset opens with its fields, the selections add their type
// and cut-off date lines, show their record count and compute the employee
// names. Each test has a database of its own, on SQLite and, when the run
// provides a server (VNM_PG_URI), on PostgreSQL.
#include "DNmTolva.h"
#include "DateUtils.h"
#include "DbConnection.h"
#include "DemoDatabase.h"
#include "Forms.h"
#include "LocalAppServer.h"
#include "SClientDataSet.h"
#include "SDCOMConnection.h"
#include "SysUtils.h"
#include "UGnLibre.h"
#include "UPARAREP.h"
#include "VLDBQbe.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

enum class TMotor { SQLite, PostgreSQL };

// One value for three places that have to agree: the demo database is created with it,
// VNM_DEMO_PASSWORD carries it and SetUp logs in with it.
const char* const kClave = "clave de prueba del modulo";

// The declared statement, repeated here as the starting point for the lines added at opening. It
// has to follow any change to the declaration, since the complete CommandText is compared.
const QStringList kNmTolva = {
    "SELECT DISTINCT  A.COD_EMPL,A.NRO_CONT,A.COD_CARG,B.FEC_DESD,B.FEC_HAST,",
    "       B.DIA_TRAB,B.DIA_NOTR,B.FEC_CESA,B.VAL_PCES,B.VAL_PINT,B.RMT_CESA,B.VAL_SCES,",
    "       A.COD_NIV1,B.PER_LIQU,BAS_LIQU, A.COD_NIV2, A.COD_NIV3, A.COD_NIV4,A.COD_NIV5,",
    "      A.COD_NIV6, A.COD_CCOS",
    "FROM NM_CONTR  A, NM_CESAN B",
    "WHERE A.COD_EMPR = B.COD_EMPR",
    "  AND A.COD_EMPL = B.COD_EMPL",
    "  AND A.NRO_CONT = B.NRO_CONT"};
const QStringList kNmCespa = {
    "SELECT A.COD_EMPL,A.NRO_CONT,A.COD_CARG,B.VAL_PCES,B.FEC_AUTO,B.VAL_PAGO,",
    "       B.COD_MCES,B.OBS_SEVA, A.COD_NIV1",
    "FROM NM_CONTR  A, NM_CESPA B",
    "WHERE A.COD_EMPR = B.COD_EMPR",
    "  AND A.COD_EMPL = B.COD_EMPL",
    "  AND A.NRO_CONT = B.NRO_CONT",
    "  AND A.IND_ACTI = 'A'"};
// Lines the module adds, written exactly as it adds them: kFecha ends in a blank, the three before
// it do not. kActivos lets through contracts whose IND_ACTI is 'I' or 'R', whereas kNmCespa has
// 'A' fixed in its own statement.
const QString kActivos = QStringLiteral(" AND A.IND_ACTI in ('I' , 'R' )");
const QString kDefinitiva = QStringLiteral(" AND B.TIP_CESA = 'D'");
const QString kFinAno = QStringLiteral(" AND B.TIP_CESA = 'F'");
const QString kFecha = QStringLiteral(" AND B.FEC_CESA = :PFECESA ");

QString Texto(const QStringList& lineas)
{
    QString texto;
    for (const QString& linea : lineas)
        texto += linea + QStringLiteral("\r\n");
    return texto;
}

Variant Fecha(int y, int m, int d) { return Variant::Date(EncodeDate(uint16_t(y), uint16_t(m), uint16_t(d))); }
// For parameters declared SmallInt, which hold values up to 32767. Employee numbers such as
// 79456123 do not fit and are passed as doubles, matching their Float parameters.
Variant Sm(int v) { return Variant::SmallInt(int16_t(v)); }

QString CrearBasePostgres(const QString& servidor, QString& nombre)
{
    static int contador = 0;
    nombre = QStringLiteral("vnm_dnmtolva_%1_%2").arg(QCoreApplication::applicationPid()).arg(++contador);
    std::unique_ptr<TDbConnection> admin = TDbConnection::Open(servidor);
    admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(nombre));
    admin->Execute(QStringLiteral("CREATE DATABASE %1").arg(nombre));
    QUrl url(servidor);
    url.setPath(QLatin1Char('/') + nombre);
    CreateDemoDatabase(*TDbConnection::Open(url.toString()), QString::fromUtf8(kClave), QString());
    url.setUserName(QString());  // as a desk gives it: each login is the user's own role
    return url.toString();
}

// Gives each test its own home directory, database, logged-in connection and module. SetUp also
// resets the application tag and gInTipReso, which are global, so a test may change them without
// restoring them. The order in SetUp matters: home directory and database come before connecting,
// and the login before any dataset opens.
class ModuloServidor : public testing::TestWithParam<TMotor> {
protected:
    static void SetUpTestSuite()
    {
        qputenv("VNM_DEMO_PASSWORD", kClave);
        RegisterLocalAppServer();
    }

    void SetUp() override
    {
        qputenv("VARNEL_HOME", home.path().toUtf8());
        if (GetParam() == TMotor::PostgreSQL) {
            servidorPg = qEnvironmentVariable("VNM_PG_URI");
            // The skip leaves SetUp before anything is connected, and GoogleTest still calls
            // TearDown: dtm is null and basePg empty then, so no database is dropped.
            if (servidorPg.isEmpty())
                GTEST_SKIP() << "VNM_PG_URI is not set";
            conexion.ComputerName = CrearBasePostgres(servidorPg, basePg);
        }
        conexion.SetConnected(true);
        Variant solicitud(QVector<Variant>{QString(), QStringLiteral("ADMIN"), QString::fromUtf8(kClave),
                                           QStringLiteral("A"), 1, QStringLiteral("VNmTolva"), QString(),
                                           QStringLiteral("DCOM")});
        Variant respuesta, error;
        // The Variants are passed by address so that the call can fill in respuesta and error. A
        // status of 1 counts as a failed login, and the text in error becomes the failure message.
        const Variant estado =
            conexion.AppServer()->Call(QStringLiteral("ProgramLogin"), {&solicitud, &respuesta, &error});
        ASSERT_NE(estado.toInt(), 1) << VarToStr(error).toStdString();
        Application->SetTag(1);
        DtmGnLibre = &libre;
        gInTipReso = 0;
        NuevoModulo();
    }

    void TearDown() override
    {
        // The module goes first, while the connection and controls it was given still exist.
        // edtFecpago and lblCantidad are declared after dtm and would be destroyed before it if
        // this were left to the member order.
        dtm.reset();
        DtmGnLibre = nullptr;
        conexion.Close();
        // Filled on the PostgreSQL path only. FORCE ends sessions still connected, which would
        // otherwise make the DROP fail; the command goes through servidor because a database
        // cannot be dropped from a connection to itself.
        if (!basePg.isEmpty())
            TDbConnection::Open(servidorPg)
                ->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(basePg));
    }

    // A module as the load creates it: statements as declared, bound to the
    // form's connection and controls.
    void NuevoModulo()
    {
        // Replaces any previous module, so dataset pointers taken from it earlier are no longer
        // valid. Tests call it between cases because opening leaves the added lines in
        // CommandText; a new module starts from the declared statement again.
        dtm = std::make_unique<TDtmNmTolva>();
        dtm->AsignarConexion(&conexion);
        dtm->AsignarControles(&edtFecpago, &lblCantidad);
    }

    // A direct connection to the test's database, beside the application server. Tests use it to
    // insert rows the module does not know about and to read what was really stored.
    std::unique_ptr<TDbConnection> Base()
    {
        return GetParam() == TMotor::PostgreSQL ? TDbConnection::Open(conexion.ComputerName)
                                                : TDbConnection::OpenSQLite(EmbeddedDatabasePath());
    }

    QTemporaryDir home;
    SDCOMConnection conexion;
    TDtmGnLibre libre;
    std::unique_ptr<TDtmNmTolva> dtm;
    QLineEdit edtFecpago;
    QLabel lblCantidad;
    QString servidorPg;
    QString basePg;
};

INSTANTIATE_TEST_SUITE_P(DNmTolva, ModuloServidor, testing::Values(TMotor::SQLite, TMotor::PostgreSQL),
                         [](const testing::TestParamInfo<TMotor>& info) {
                             return info.param == TMotor::SQLite ? "SQLite" : "PostgreSQL";
                         });

struct TApertura {
    const char* dataset;
    QVector<Variant> valores;   // by parameter position
    int filas;                  // on the demo data
};

TEST_P(ModuloServidor, EveryDatasetOpensOnTheDemoDataWithItsFields)
{
    const Variant dic31 = Fecha(2025, 12, 31);
    // Values follow the declared parameter types: QryCiudad takes the company as "1" because its
    // pcodempr is String, while QryGnInfsc takes Sm(1). A repeated name needs its value again at
    // each position, as the company in the first and third places of QryNmProto. A dataset added
    // to the module needs a row here too.
    const std::vector<TApertura> casos = {
        {"QryNmTolva", {}, 36},
        {"QryNmCespa", {}, 5},
        {"QryNmcontr", {}, 33},
        {"QryGnEmpre", {Sm(1)}, 1},
        {"Qryseccional", {Sm(1)}, 4},
        {"QryGnInfsc", {Sm(1), "MGOMEZ"}, 1},
        {"QryCiudad", {"1", "1", "MGOMEZ"}, 1},
        {"QryGnUsuar", {"MGOMEZ"}, 1},
        {"QryNmRResoluc", {Sm(1), 19345678.0}, 1},
        {"QryRcertificado", {Sm(1), 51789234.0}, 1},
        {"QryNmProto", {Sm(1), Sm(1), Sm(1), dic31}, 8},
        {"QryNmrcert", {}, 1},
        {"QryBiEmple", {Sm(1), 70123987.0}, 2},
        {"QrygnNivel", {Sm(1), 51789234.0}, 1},
        {"QrygnNivel1", {Sm(1), 19345678.0, Sm(4), "1"}, 1},
        {"QryBiCargo", {Sm(1), "ESC02"}, 1},
        {"Qrybihvinc", {Sm(1), 70123987.0, "1"}, 1},
        {"QryNmEnti", {Sm(1), 79456123.0, "1"}, 1},
        {"QryNmBases", {Sm(1), 41678902.0, "1", dic31, dic31}, 5},
        {"QrySumBase", {Sm(1), 41678902.0, "1", dic31, dic31}, 1},
        {"QryUsRedoc", {Sm(1), 19876123.0, "1"}, 1},
        {"QryNroreso", {Sm(1), 19876123.0, "1", Fecha(2025, 10, 31)}, 1},
        {"QryNmCesan", {Sm(1), 70123987.0, "1"}, 2},
        {"QryNmCesaAnt", {Sm(1), 17123456.0, Sm(2024), "1"}, 1},
        {"QryNmCesaAct", {Sm(1), 17123456.0, Sm(2025), "1"}, 1},
        {"QryNmDcesa", {Sm(1), Sm(18)}, 1},
        {"QryDeduccion", {Sm(1), 17123456.0, Sm(2025)}, 1},
        {"QryMaxContr", {Sm(1), 70123987.0, "2"}, 2},
        {"QrMaxSecCesan", {Sm(1), 70123987.0, "1"}, 1},
        {"QryGnTerce", {Sm(1), 52876543.0}, 1},
        {"QryUsdespa", {Sm(1), "110012101001"}, 1},
        {"QryNiveles", {Sm(1), 19345678.0, "1"}, 1},
        {"QryNmdiasn", {Sm(1), 41678902.0, Fecha(2025, 1, 1), dic31, Fecha(2025, 1, 1), dic31}, 1},
    };
    // The date edit is still empty as well, so both selections return all their rows, 36 and 5.
    gInTipReso = 6;   // no type lines
    for (const TApertura& c : casos) {
        SCOPED_TRACE(c.dataset);
        auto* q = dtm->findChild<SClientDataSet*>(QString::fromUtf8(c.dataset));
        ASSERT_NE(q, nullptr);
        ASSERT_EQ(q->Params().Count(), c.valores.size());
        for (int i = 0; i < c.valores.size(); ++i)
            q->Params()[i]->SetValue(c.valores[i]);
        // Opening fails when a declared field is missing from the rows.
        ASSERT_NO_THROW(q->Open());
        EXPECT_EQ(q->RecordCount(), c.filas);
        q->Close();
    }
}

struct TLineasTipo {
    int tipo;
    const char* fecha;   // text of the cut-off date edit
    QStringList lineas;  // added after the statement
    int filas;
};

void PrintTo(const TLineasTipo& c, std::ostream* os) { *os << "type " << c.tipo << " date '" << c.fecha << "'"; }

// Type lines come first and the date line last. Types 0, 1 and 5 add kDefinitiva, 2 and 3 add
// kFinAno with a TIP_REGI condition; the other values tried, -1 and 9 among them, add no type
// line. On 31/12/2025 types 0, 2 and 3 give 8, 8 and 7 rows, against 25 without a type line.
TEST_P(ModuloServidor, TheSelectionAddsTheTypeLinesAndTheCutOffDateLine)
{
    const std::vector<TLineasTipo> casos = {
        {0, "31/12/2025", {kActivos, kDefinitiva, kFecha}, 8},
        {1, "31/12/2025", {kActivos, kDefinitiva, kFecha}, 8},
        {5, "31/12/2025", {kActivos, kDefinitiva, kFecha}, 8},
        {2, "31/12/2025", {kFinAno, " AND B.TIP_REGI = 'O'", kFecha}, 8},
        {3, "31/12/2025", {kFinAno, " AND B.TIP_REGI = 'C'", kFecha}, 7},
        // every contract state and both severance kinds of the date
        {6, "31/12/2025", {kFecha}, 25},
        {4, "31/12/2025", {kFecha}, 25},
        {7, "31/12/2025", {kFecha}, 25},
        {8, "31/12/2025", {kFecha}, 25},
        {9, "31/12/2025", {kFecha}, 25},
        {-1, "31/12/2025", {kFecha}, 25},
        // an empty date reads every period
        {0, "", {kActivos, kDefinitiva}, 12},
        {6, "", {}, 36},
        {0, "01/01/2000", {kActivos, kDefinitiva, kFecha}, 0},
    };
    for (const TLineasTipo& c : casos) {
        SCOPED_TRACE(testing::PrintToString(c));
        NuevoModulo();
        gInTipReso = c.tipo;
        edtFecpago.setText(QString::fromUtf8(c.fecha));
        dtm->QryNmTolva->Open();
        EXPECT_EQ(dtm->QryNmTolva->CommandText(), Texto(kNmTolva + c.lineas));
        EXPECT_EQ(dtm->QryNmTolva->RecordCount(), c.filas);
        // With an empty date the statement has no PFECESA, so there is no parameter to look up.
        if (!edtFecpago.text().isEmpty())
            EXPECT_DOUBLE_EQ(dtm->QryNmTolva->ParamByName(QStringLiteral("PFECESA"))->AsDateTime(),
                             StrToDate(edtFecpago.text()));
    }
}

// QryNmCespa compares the date with FEC_LIQU instead of FEC_CESA, under the same parameter name,
// and gInTipReso has no effect: types 4 and 0 give the same text and 3 rows. Without a date the
// declared statement is used unchanged and returns 5.
TEST_P(ModuloServidor, TheFrozenFundSelectionAddsOnlyTheLiquidationDateLine)
{
    struct TCaso {
        int tipo;
        const char* fecha;
        QStringList lineas;
        int filas;
    };
    const std::vector<TCaso> casos = {
        {4, "31/12/2025", {" AND B.FEC_LIQU = :PFECESA "}, 3},
        {0, "31/12/2025", {" AND B.FEC_LIQU = :PFECESA "}, 3},
        {4, "", {}, 5},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.fecha);
        NuevoModulo();
        gInTipReso = c.tipo;
        edtFecpago.setText(QString::fromUtf8(c.fecha));
        dtm->QryNmCespa->Open();
        EXPECT_EQ(dtm->QryNmCespa->CommandText(), Texto(kNmCespa + c.lineas));
        EXPECT_EQ(dtm->QryNmCespa->RecordCount(), c.filas);
    }
}

// The texts fail for different reasons: a day February lacks, a word, a blank that is not the
// empty text, and a date in another order. gInTipReso is 0 here, so the unchanged CommandText of
// QryNmTolva also shows that no type line stayed behind. That is why one module can serve all
// rounds.
TEST_P(ModuloServidor, ACutOffDateThatDoesNotConvertLeavesTheSelectionClosedAndItsStatementAsItWas)
{
    for (const char* fecha : {"31/02/2025", "hoy", " ", "2025-12-31"}) {
        SCOPED_TRACE(fecha);
        edtFecpago.setText(QString::fromUtf8(fecha));
        lblCantidad.setText(QStringLiteral("sin abrir"));
        for (SClientDataSet* q : {dtm->QryNmTolva, dtm->QryNmCespa}) {
            const QString antes = q->CommandText();
            EXPECT_THROW(q->Open(), EConvertError);
            EXPECT_FALSE(q->Active());
            EXPECT_EQ(q->CommandText(), antes);
        }
        EXPECT_EQ(lblCantidad.text(), QStringLiteral("sin abrir"));
    }
}

TEST_P(ModuloServidor, TheRecordCountLabelFollowsTheSelectionOpenedOrClosedLast)
{
    edtFecpago.setText(QStringLiteral("31/12/2025"));
    dtm->QryNmTolva->Open();
    EXPECT_EQ(lblCantidad.text(), QStringLiteral("Selección de Empleados (8 Reg.)"));
    dtm->QryNmCespa->Open();
    EXPECT_EQ(lblCantidad.text(), QStringLiteral("Selección de Empleados (3 Reg.)"));
    dtm->QryNmTolva->Close();
    EXPECT_EQ(lblCantidad.text(), QStringLiteral("Selección de Empleados (0 Reg.)"));

    // the list of types 7 and 8 is a selection shown too
    dtm->QryNmcontr->Open();
    ASSERT_GT(dtm->QryNmcontr->RecordCount(), 0);
    EXPECT_EQ(lblCantidad.text(), QStringLiteral("Selección de Empleados (%1 Reg.)").arg(dtm->QryNmcontr->RecordCount()));
    dtm->QryNmcontr->Close();
    EXPECT_EQ(lblCantidad.text(), QStringLiteral("Selección de Empleados (0 Reg.)"));
    dtm->QryNmCespa->Open();

    dtm->QryNmCespa->Close();
    EXPECT_EQ(lblCantidad.text(), QStringLiteral("Selección de Empleados (0 Reg.)"));

    NuevoModulo();
    edtFecpago.setText(QStringLiteral("01/01/2000"));
    dtm->QryNmTolva->Open();
    EXPECT_EQ(lblCantidad.text(), QStringLiteral("Selección de Empleados (0 Reg.)"));
}

struct TNombre {
    bool cespa;          // QryNmCespa, else QryNmTolva
    int empresa;         // Application.Tag
    double id;
    const char* nombre;
    const char* apellidos;
    const char* sexo;
};

// The selection statement joins on company but does not filter by it, so rows of company 2 appear
// while the tag is 1. Employee 40123456 therefore has a row in both cases, but a name only under
// tag 2.
TEST_P(ModuloServidor, CalculatedNamesComeFromTheEmployeeOfTheRowInTheCurrentCompany)
{
    const std::vector<TNombre> casos = {
        {false, 1, 19345678, "JOSE ALFREDO", "MARTINEZ RODRIGUEZ", "M"},
        // three severance rows over two contracts: the same name on each
        {false, 1, 70123987, "GUSTAVO ADOLFO", "RESTREPO ARANGO", "M"},
        // an employee of company 2 has no name in company 1
        {false, 1, 40123456, "", "", ""},
        {false, 2, 40123456, "MARTHA CECILIA", "SIERRA BARRERA", "F"},
        {true, 1, 43123789, "BEATRIZ ELENA", "URIBE CORREA", "F"},
        {true, 1, 10234987, "RICARDO", "ALVAREZ PEÑA", "M"},
        {true, 2, 6765432, "PEDRO PABLO", "MESA ROJAS", "M"},
    };
    gInTipReso = 6;
    for (const TNombre& c : casos) {
        SCOPED_TRACE(c.id);
        Application->SetTag(c.empresa);
        NuevoModulo();
        SClientDataSet* q = c.cespa ? dtm->QryNmCespa : dtm->QryNmTolva;
        q->Open();
        int filas = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            if (q->FieldByName(QStringLiteral("COD_EMPL"))->AsFloat() != c.id)
                continue;
            ++filas;
            EXPECT_EQ(q->FieldByName(QStringLiteral("DtfNomEmpl"))->AsString(), QString::fromUtf8(c.nombre));
            EXPECT_EQ(q->FieldByName(QStringLiteral("DtfApeEmpl"))->AsString(), QString::fromUtf8(c.apellidos));
            EXPECT_EQ(q->FieldByName(QStringLiteral("DtfSexEmpl"))->AsString(), QString::fromUtf8(c.sexo));
        }
        // Makes sure the checks inside the loop ran; an id missing from the rows would otherwise
        // go unnoticed.
        EXPECT_GT(filas, 0);
    }
}

// The names come from QryBiEmple, and its AfterOpen counts how often it is opened. cambios counts
// runs of equal ids, the first row included because no id is -1: 70123987, 70123987, 19345678
// gives 2. The test expects one opening per run, however many rows the run has.
TEST_P(ModuloServidor, RowsOfOneEmployeeAskTheServerForTheNameOnce)
{
    int consultas = 0;
    dtm->QryBiEmple->AfterOpen = [&](TDataSet*) { ++consultas; };
    gInTipReso = 6;
    dtm->QryNmTolva->Open();
    int cambios = 0;
    double anterior = -1;
    for (dtm->QryNmTolva->First(); !dtm->QryNmTolva->Eof(); dtm->QryNmTolva->Next()) {
        const double id = dtm->QryNmTolva->FieldByName(QStringLiteral("Cod_empl"))->AsFloat();
        cambios += id != anterior;
        anterior = id;
        dtm->QryNmTolva->FieldByName(QStringLiteral("DtfNomEmpl"))->AsString();
    }
    EXPECT_LT(cambios, dtm->QryNmTolva->RecordCount());   // some employee has consecutive rows
    EXPECT_EQ(consultas, cambios);
}

// The three new contracts have IND_ACTI 'R' and severances of kind 'D' on 31/12/2025, so type 0
// selects them: 8 demo rows plus 3 make the 11 expected. 3000000001 exceeds 2147483647 and would
// be damaged by a passage through a 32-bit integer.
TEST_P(ModuloServidor, IdsBeyondThe32BitRangeFindTheirNameAndUnknownEmployeesShowNone)
{
    std::unique_ptr<TDbConnection> db = Base();
    db->Execute(QStringLiteral("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, SEX_EMPL) VALUES "
                               "(1, 3000000001, 'ANA MARIA', 'GRANDE LOPEZ', 'F')"));
    db->Execute(QStringLiteral("INSERT INTO BI_EMPLE (COD_EMPR, COD_EMPL, NOM_EMPL, APE_EMPL, SEX_EMPL) VALUES "
                               "(1, 66666666, 'SIN', 'CARGO', 'M')"));
    struct TContrato {
        const char* id;
        const char* cargo;
        const char* remito;
    };
    // 55555555 is not in BI_EMPLE; 66666666 holds a position missing from BI_CARGO
    for (const TContrato& c : {TContrato{"3000000001", "ESC02", "901"}, TContrato{"55555555", "ESC02", "902"},
                               TContrato{"66666666", "NOEXIS", "903"}}) {
        db->Execute(QStringLiteral("INSERT INTO NM_CONTR (COD_EMPR, COD_EMPL, NRO_CONT, COD_CARG, IND_ACTI) "
                                   "VALUES (1, %1, '1', '%2', 'R')")
                        .arg(QString::fromLatin1(c.id), QString::fromLatin1(c.cargo)));
        // The markers are filled by number, not by place: for the first contract the values begin
        // 1, 901, 3000000001, because RMT_CESA stands before COD_EMPL in the column list.
        db->Execute(QStringLiteral("INSERT INTO NM_CESAN (COD_EMPR, RMT_CESA, COD_EMPL, NRO_CONT, SEC_EMPL, "
                                   "PER_LIQU, FEC_CESA, TIP_CESA) VALUES (1, %2, %1, '1', 1, 2025, "
                                   "'2025-12-31', 'D')")
                        .arg(QString::fromLatin1(c.id), QString::fromLatin1(c.remito)));
    }
    edtFecpago.setText(QStringLiteral("31/12/2025"));
    dtm->QryNmTolva->Open();
    EXPECT_EQ(dtm->QryNmTolva->RecordCount(), 11);
    ASSERT_TRUE(dtm->QryNmTolva->Locate(QStringLiteral("Cod_empl"), 3000000001.0));
    EXPECT_EQ(dtm->QryNmTolva->FieldByName(QStringLiteral("DtfNomEmpl"))->AsString(), QStringLiteral("ANA MARIA"));
    EXPECT_EQ(dtm->QryNmTolva->FieldByName(QStringLiteral("DtfApeEmpl"))->AsString(), QStringLiteral("GRANDE LOPEZ"));
    // QryBiEmple finds no row for either: the first has no employee record, and the join with
    // BI_CARGO drops the second. The fields must then be null, which is stricter than an empty
    // text.
    for (const double id : {55555555.0, 66666666.0}) {
        ASSERT_TRUE(dtm->QryNmTolva->Locate(QStringLiteral("Cod_empl"), id));
        for (const char* campo : {"DtfNomEmpl", "DtfApeEmpl", "DtfSexEmpl"})
            EXPECT_TRUE(dtm->QryNmTolva->FieldByName(QString::fromLatin1(campo))->IsNull()) << id << campo;
    }
}

// The selection button rebuilds the statement for each opening: its company
// line and conditions, then the type and date lines of that opening only.
TEST_P(ModuloServidor, TheSelectionButtonKeepsTheRowsToTheCompanyAndTheLinesToOneOpening)
{
    TVLDBQbe boton;
    boton.Tag = 1;
    boton.Empresa = QStringLiteral("1");
    boton.SetDataset(dtm->QryNmTolva);
    QString enviado;
    // The handler already installed is kept and called from the new one, so that its work after
    // opening still happens. enviado takes the text at the moment of opening, when the button's
    // lines and the module's are both in it.
    const auto alAbrir = dtm->QryNmTolva->AfterOpen;
    dtm->QryNmTolva->AfterOpen = [&](TDataSet* ds) {
        enviado = dtm->QryNmTolva->CommandText();
        alAbrir(ds);
    };
    edtFecpago.setText(QStringLiteral("31/12/2025"));
    const QString empresa = QStringLiteral(" AND A.COD_EMPR = :PQBEEMPR");

    // The company line turns the 8 rows of type 0 into 7, leaving out the one of another company.
    boton.Vquery(QString());
    EXPECT_EQ(enviado, Texto(kNmTolva + QStringList{empresa, kActivos, kDefinitiva, kFecha}));
    EXPECT_EQ(dtm->QryNmTolva->RecordCount(), 7);
    EXPECT_EQ(lblCantidad.text(), QStringLiteral("Selección de Empleados (7 Reg.)"));

    // The condition 1=0 holds for no row. The expected text has each added line once, so the
    // second opening may not pile its lines on those of the first.
    boton.Vquery(QStringLiteral(" AND 1=0 "));
    EXPECT_EQ(enviado,
              Texto(kNmTolva + QStringList{empresa, QStringLiteral(" AND 1=0 "), kActivos, kDefinitiva, kFecha}));
    EXPECT_EQ(dtm->QryNmTolva->RecordCount(), 0);
    EXPECT_EQ(lblCantidad.text(), QStringLiteral("Selección de Empleados (0 Reg.)"));
}

TEST_P(ModuloServidor, TheTemplateTableRecordsWhoChangedARowAndReadsTheTableAgainAfterEachPost)
{
    gStUsuarioActivo = QStringLiteral("MGOMEZ");
    Application->SetTag(2);
    // QryGnEmpre supplies the names for the lookup field DtfNmbEmpresa, so it is opened for
    // company 2 and handed to the module before QryNmrcert opens.
    dtm->QryGnEmpre->ParamByName(QStringLiteral("PSM_COD_EMPR"))->SetValue(Sm(2));
    dtm->QryGnEmpre->Open();
    dtm->AsignarEmpresas(dtm->QryGnEmpre);
    SClientDataSet* q = dtm->QryNmrcert;
    q->Open();
    ASSERT_EQ(q->RecordCount(), 1);

    q->Append();
    EXPECT_EQ(q->FieldByName(QStringLiteral("ACT_USUA"))->AsString(), QStringLiteral("MGOMEZ"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("ACT_ESTA"))->AsString(), QStringLiteral("A"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("COD_EMPR"))->AsInteger(), 2);
    EXPECT_FALSE(q->FieldByName(QStringLiteral("ACT_HORA"))->IsNull());
    // a name longer than the column is cut to its 15 characters
    q->FieldByName(QStringLiteral("FIL_PLAN"))->SetAsString(QStringLiteral("PlantillaEmpresaDos.doc"));
    // a row another user added meanwhile shows after the post
    Base()->Execute(QStringLiteral("INSERT INTO NM_RCERT (COD_EMPR, FIL_PLAN) VALUES (1, 'Otra.doc')"));
    // The 3 rows are the one from the start, the one appended here and the one inserted through
    // Base(), which can only appear if the table is read again.
    q->Post();
    EXPECT_TRUE(q->Active());
    EXPECT_EQ(q->RecordCount(), 3);
    // After the table is read again the current row need not be the new one, so it is located by
    // company before the checks and the edit that follow.
    ASSERT_TRUE(q->Locate(QStringLiteral("COD_EMPR"), 2));
    EXPECT_EQ(q->FieldByName(QStringLiteral("FIL_PLAN"))->AsString(), QStringLiteral("PlantillaEmpres"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("DtfNmbEmpresa"))->AsString(),
              dtm->QryGnEmpre->FieldByName(QStringLiteral("NOM_EMPR"))->AsString().left(60));
    EXPECT_FALSE(q->FieldByName(QStringLiteral("DtfNmbEmpresa"))->IsNull());

    gStUsuarioActivo = QStringLiteral("JPEREZ");
    q->Edit();
    EXPECT_EQ(q->FieldByName(QStringLiteral("ACT_ESTA"))->AsString(), QStringLiteral("M"));
    q->FieldByName(QStringLiteral("FIL_PLAN"))->SetAsString(QStringLiteral("VRCesapar.doc"));
    q->Post();
    // Read through a separate connection to see what reached the table: the second user and 'M'
    // have taken the place of the first user and 'A'.
    const TDataPacket fila = Base()->Query(
        QStringLiteral("SELECT FIL_PLAN, ACT_USUA, ACT_ESTA, ACT_HORA FROM NM_RCERT WHERE COD_EMPR = 2"));
    ASSERT_EQ(fila.rows.size(), 1);
    EXPECT_EQ(VarToStr(fila.rows[0][0]), QStringLiteral("VRCesapar.doc"));
    EXPECT_EQ(VarToStr(fila.rows[0][1]), QStringLiteral("JPEREZ"));
    EXPECT_EQ(VarToStr(fila.rows[0][2]), QStringLiteral("M"));
    EXPECT_FALSE(fila.rows[0][3].isNull());
}

} // namespace
