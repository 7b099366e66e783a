// The session error list: its line format, the clean-up of driver prefixes,
// its limits, and the error report read back from its PDF, with the server
// log lines of the session from the real local application server.
#include "UGnLibre.h"

#include "DateUtils.h"
#include "DbConnection.h"
#include "PgDemoDatabase.h"
#include "Report.h"
#include "SClientDataSet.h"
#include "SysUtils.h"
#include "test_FileTransferServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Serves as input and as expected output, so the cases built on it also show that accented letters
// and the slash come through unchanged.
const QString kSinBase =
    QStringLiteral("El Empleado no Tiene Base para la Fecha de Liquidación y/o Tiene Errado el Prototipo Seleccionado");

// Returns the lines in list order. It moves the dataset's cursor and leaves it at the end.
QStringList Lineas(SClientDataSet& pCds)
{
    QStringList lLineas;
    for (pCds.First(); !pCds.Eof(); pCds.Next())
        lLineas << pCds.FieldByName(QStringLiteral("TXT_ERRO"))->AsString();
    return lLineas;
}

// InicLog is what makes the error list usable, so it runs before each test of this fixture; a
// library without it refuses to write.
class LogErrores : public ::testing::Test {
protected:
    void SetUp() override { m_lib.InicLog(); }
    TDtmGnLibre m_lib;
};

TEST_F(LogErrores, LineWithCode)
{
    // A code that reads as a number is printed as a whole number, which drops leading zeros:
    // "0079456123" becomes 79456123 and 12.6 becomes 13. Other text is kept. An unassigned Variant
    // counts as 0, while Null leaves the tags empty. The message is stripped of the known driver
    // prefixes and of "dbo.", then trimmed at its ends.
    const struct { const char* caso; Variant codigo; QString mensaje; QString linea; } casos[] = {
        {"employee id as text, message with outer blanks", "0079456123", "  " + kSinBase + "  ",
         "<b>79456123</b>  " + kSinBase},
        {"a fraction rounds to a whole number", 12.6, "x", "<b>13</b>  x"},
        {"a text that is no number stays", "C-17", "x", "<b>C-17</b>  x"},
        {"an unassigned code prints 0", Variant(), "x", "<b>0</b>  x"},
        {"a Null code prints no code", Variant::Null(), "x", "<b></b>  x"},
        {"control characters at the ends go", 5, "\r\n\tSin base\r\n", "<b>5</b>  Sin base"},
        {"driver prefixes and the owner go",
         1, "[Microsoft][ODBC][SQL Server]El nombre de objeto 'dbo.NM_CESAN' no es válido.",
         "<b>1</b>  El nombre de objeto 'NM_CESAN' no es válido."},
        {"any letter case, every occurrence",
         2, "[FIREDAC][Phys][MSSQL] error [firedac][Phys]", "<b>2</b>  [MSSQL] error"},
        {"native client versions", 3,
         "[SQL Server Native Client 10.0][SQL Server Native Client 11.0][SQL Server Native Client 12.0]Login",
         "<b>3</b>  Login"},
        {"blanks left inside stay", 4, "[ODBC] a [SQL Server] b", "<b>4</b>  a  b"},
        {"a bracketed driver not in the list stays", 6, "[Oracle][ODBC]ORA-00942", "<b>6</b>  [Oracle]ORA-00942"},
    };
    QStringList lEsperadas;
    for (const auto& c : casos) {
        // All the cases write to one list without a new InicLog, so the order of the lines is
        // checked along with their text.
        m_lib.GrabarLogCli(c.codigo, c.mensaje);
        lEsperadas << c.linea;
    }
    const QStringList lLineas = Lineas(*m_lib.CdsRptErrores);
    // This must stop the test on a mismatch, because the loop below indexes the expected lines and
    // the cases by the position of each line.
    ASSERT_EQ(lLineas.size(), lEsperadas.size());
    for (int i = 0; i < lLineas.size(); ++i)
        EXPECT_EQ(lLineas[i], lEsperadas[i]) << casos[i].caso;
    EXPECT_TRUE(m_lib.gBoIndErro);
}

TEST_F(LogErrores, LinesAreCutTo1024Characters)
{
    const QString lStLargo = QString(2000, u'x');
    // The limit covers the finished line, not the message. "<b>7</b>" and the two blanks take 10
    // characters, so 1014 of the 2000 remain and the total is 1024. Without a code all 1024 belong
    // to the message.
    const struct { const char* caso; bool conCodigo; QString mensaje; int longitud; QString inicio; } casos[] = {
        {"with code, tags included", true, lStLargo, 1024, "<b>7</b>  xxx"},
        {"without code", false, lStLargo, 1024, "xxx"},
        {"exactly 1024 without code", false, QString(1024, u'y'), 1024, "yyy"},
        {"short line whole", false, " corta ", 5, "corta"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A new list for each case, so exactly one line can be expected.
        m_lib.InicLog();
        if (c.conCodigo)
            m_lib.GrabarLogCli(7, c.mensaje);
        else
            m_lib.GrabarLogQ2Cli(c.mensaje);
        const QStringList lLineas = Lineas(*m_lib.CdsRptErrores);
        ASSERT_EQ(lLineas.size(), 1);
        EXPECT_EQ(lLineas[0].size(), c.longitud);
        EXPECT_TRUE(lLineas[0].startsWith(c.inicio));
    }
}

// GrabarLogQ2Cli cleans the text as GrabarLogCli does, but adds no tags or separating blanks. It
// raises gBoIndErro as well.
TEST_F(LogErrores, MessageAloneIsCleanedToo)
{
    m_lib.GrabarLogQ2Cli(QStringLiteral("  [SQL Server]Violación de PRIMARY KEY en dbo.NM_RCERT "));
    EXPECT_EQ(Lineas(*m_lib.CdsRptErrores), QStringList{QStringLiteral("Violación de PRIMARY KEY en NM_RCERT")});
    EXPECT_TRUE(m_lib.gBoIndErro);
}

// Starting again clears both the lines and the flag and leaves the list ready for writing: the
// line added afterwards is the first and sole one.
TEST_F(LogErrores, InicLogEmptiesTheListAndTheFlag)
{
    m_lib.GrabarLogCli(1, QStringLiteral("uno"));
    m_lib.GrabarLogCli(2, QStringLiteral("dos"));
    ASSERT_EQ(m_lib.CdsRptErrores->RecordCount(), 2);
    m_lib.InicLog();
    EXPECT_FALSE(m_lib.gBoIndErro);
    EXPECT_EQ(m_lib.CdsRptErrores->RecordCount(), 0);
    m_lib.GrabarLogCli(3, QStringLiteral("tres"));
    EXPECT_EQ(Lineas(*m_lib.CdsRptErrores), QStringList{QStringLiteral("<b>3</b>  tres")});
}

// Uses a library of its own because the LogErrores fixture has already called InicLog.
TEST(LogErroresSinIniciar, WritingBeforeInicLogFails)
{
    TDtmGnLibre lLib;
    EXPECT_THROW(lLib.GrabarLogCli(1, QStringLiteral("x")), EDatabaseError);
}

TEST_F(LogErrores, CopiarErroresAppendsThePacketLinesAsTheyAre)
{
    SClientDataSet lOrigen;
    // The packet's field has another name and type than the list's TXT_ERRO, so the copy cannot
    // depend on the two being equal.
    lOrigen.FieldDefs().Add(QStringLiteral("TEX_EROR"), TFieldType::ftMemo);
    lOrigen.CreateDataSet();
    for (const char* lStTexto : {"  [ODBC]primera ", "<b>9</b>  segunda"}) {
        lOrigen.Append();
        lOrigen.FieldByName(QStringLiteral("TEX_EROR"))->SetAsString(QString::fromUtf8(lStTexto));
        lOrigen.Post();
    }
    m_lib.GrabarLogCli(1, QStringLiteral("antes"));
    // GrabarLogCli has just raised the flag. It is lowered by hand so that the last check shows
    // CopiarErrores leaves it alone; a caller that copies errors has to set it itself.
    m_lib.gBoIndErro = false;
    m_lib.CopiarErrores(lOrigen.XMLData());
    // Copied lines come after those already there and are not cleaned: the outer blanks and the
    // [ODBC] prefix survive.
    EXPECT_EQ(Lineas(*m_lib.CdsRptErrores), (QStringList{QStringLiteral("<b>1</b>  antes"),
                                                          QStringLiteral("  [ODBC]primera "),
                                                          QStringLiteral("<b>9</b>  segunda")}));
    EXPECT_FALSE(m_lib.gBoIndErro);
}

TEST_F(LogErrores, CerrarLogGivesTheEndTimeOnly)
{
    m_lib.GrabarLogCli(1, QStringLiteral("uno"));
    const TDateTime lDtAntes = Now();
    TDateTime lDtFin = 0;
    // TDateTime counts in days, so the start given is a day old. The end time must still fall
    // between the two readings of the clock, which shows it is taken from the clock and not from
    // the start.
    m_lib.CerrarLog(lDtAntes - 1, lDtFin);
    EXPECT_GE(lDtFin, lDtAntes);
    EXPECT_LE(lDtFin, Now());
    EXPECT_TRUE(m_lib.gBoIndErro);
    EXPECT_EQ(m_lib.CdsRptErrores->RecordCount(), 1);
}

TEST_F(LogErrores, ReportVariables)
{
    m_lib.gStCodUsua = QStringLiteral("ADMIN");
    m_lib.gStCodProg = QStringLiteral("VNmTolva");
    m_lib.gStRptDefinicion = QStringLiteral("definición");
    // The title falls back to "Reporte Errores" for exactly one blank; an empty title or two
    // blanks are used as given. gStNomProg is the report's name for the value held in gStCodProg,
    // and a lookup by the latter finds nothing.
    const struct { const char* caso; QString titulo; const char* variable; Variant valor; } casos[] = {
        {"user", "T", "gStCodUsua", "ADMIN"},
        {"program under its report name", "T", "gStNomProg", "VNmTolva"},
        {"definition", "T", "gStRptDefinicion", "definición"},
        {"the module's title", "Reporte de Errores", "gStTituloReporte", "Reporte de Errores"},
        {"a title of one blank", " ", "gStTituloReporte", "Reporte Errores"},
        {"an empty title stays empty", "", "gStTituloReporte", ""},
        {"two blanks are no default", "  ", "gStTituloReporte", "  "},
        {"names are case-sensitive", "T", "gstcodusua", "sin tocar"},
        {"declared but not served", "T", "gSmCodEmpr", "sin tocar"},
        {"the field name is not a report name", "T", "gStCodProg", "sin tocar"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        m_lib.gStTituloRpt = c.titulo;
        // A variable that is not served must leave the value untouched, so it starts with a text
        // that none of the served ones gives.
        Variant lVaValor = QStringLiteral("sin tocar");
        m_lib.RptErroresGetValue(QString::fromLatin1(c.variable), lVaValor);
        EXPECT_EQ(lVaValor.toString(), c.valor.toString());
    }
}

// ------------------------------------------------------------ the report

QString TextoPdf(const QString& pStArchivo)
{
    QProcess lProceso;
    // "-layout" keeps texts of one printed line together and "-" sends the result to standard
    // output. If the tool cannot be started the result is an empty string, and EnOrden then stops
    // at its first text.
    lProceso.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pStArchivo, QStringLiteral("-")});
    lProceso.waitForFinished(60000);
    return QString::fromUtf8(lProceso.readAllStandardOutput());
}

// Each text is found after the one before it; the PDF's text tool gives
// blanks by distance, so runs of blanks count as one.
void EnOrden(const QString& pStPdf, const QStringList& pTextos)
{
    static const QRegularExpression lBlancos(QStringLiteral(" +"));
    // Blank runs are shortened here and in each text sought, so "1  solo" and "1 solo" compare
    // equal.
    const QString lStTexto = QString(pStPdf).replace(lBlancos, QStringLiteral(" "));
    qsizetype lInDesde = 0;
    for (QString lStBuscado : pTextos) {
        lStBuscado.replace(lBlancos, QStringLiteral(" "));
        const qsizetype lInPos = lStTexto.indexOf(lStBuscado, lInDesde);
        // A fatal assertion returns from this function only; the calling test goes on with its
        // next check.
        ASSERT_GE(lInPos, 0) << "missing or out of order: " << lStBuscado.toStdString() << "\n"
                             << pStPdf.toStdString();
        // The search resumes after the end of the match, so a text listed twice must be printed
        // twice.
        lInDesde = lInPos + lStBuscado.size();
    }
}

enum class Motor { SQLite, PostgreSQL };

// A demo database of its own on the run's PostgreSQL server (VNM_PG_URI).
QString BaseDatosPostgres(const QString& pStServidor, const QByteArray& pStClave, QString& pStNombre)
{
    static int lInContador = 0;
    // Process id and counter keep names apart between runs and within one: process 4120 makes
    // vnm_relog_4120_1, then vnm_relog_4120_2. The name also goes back to the caller, who needs it
    // to drop the database.
    pStNombre = QStringLiteral("vnm_relog_%1_%2").arg(QCoreApplication::applicationPid()).arg(++lInContador);
    return CreatePgDemoDatabase(pStServidor, pStNombre, QString::fromLatin1(pStClave));
}

// Prepares a logged-in connection, the company record and a started error list for each engine.
// PostgreSQL gets a database and connection of its own per test, while SQLite uses the shared
// local connection.
class ReporteErrores : public ::testing::TestWithParam<Motor> {
protected:
    void SetUp() override
    {
        if (GetParam() == Motor::PostgreSQL) {
            m_servidor = qEnvironmentVariable("VNM_PG_URI");
            // The skip leaves SetUp before a database name is set, so TearDown finds it empty and
            // drops nothing.
            if (m_servidor.isEmpty())
                GTEST_SKIP() << "VNM_PG_URI is not set";
            const QByteArray lClave = "clave-reporte-errores";
            m_propia.ComputerName = BaseDatosPostgres(m_servidor, lClave, m_baseDatos);
            RegisterLocalAppServer();
            m_propia.Open();
            // The request is read by position, so the order of its elements matters. The user and
            // password here must match the database just created.
            Variant lVaSolicitud(QVector<Variant>{QString(), QStringLiteral("ADMIN"), QString::fromLatin1(lClave),
                                                  QString(), 1, QStringLiteral("VNmTolva"),
                                                  QStringLiteral("127.0.0.1"), QStringLiteral("DCOM")});
            Variant lVaRespuesta, lVaError;
            // A result of 1 means the login was refused; the reason comes back in lVaError and is
            // shown if the assertion fails.
            ASSERT_NE(m_propia.AppServer()
                          ->Call(QStringLiteral("ProgramLogin"), {&lVaSolicitud, &lVaRespuesta, &lVaError})
                          .toInt(),
                      1)
                << VarToStr(lVaError).toStdString();
            m_conexion = &m_propia;
        } else {
            m_conexion = &servidor_prueba::ConexionServidorLocal();
        }
        // This setting belongs to the class and not to one report, so TearDown has to clear it
        // before the temporary folder is gone.
        TReport::SetPreviewFolder(m_salida.path());
        m_empresa.ProviderName = QStringLiteral("DtsGnEmpre");
        m_empresa.RemoteServer = m_conexion;
        m_empresa.Params().CreateParam(TFieldType::ftSmallint, QStringLiteral("PSM_COD_EMPR"), ptInput);
        m_empresa.ParamByName(QStringLiteral("PSM_COD_EMPR"))->SetAsSmallInt(1);
        m_empresa.Open();
        m_lib.InicLog();
        m_lib.gStCodProg = QStringLiteral("VNmTolva");
        m_lib.gStCodUsua = QStringLiteral("ADMIN");
        // Company 1 is the one whose server rows the report should take in; LineaServidor can also
        // write rows for others.
        m_lib.gSmCodigoEmpresa = 1;
        m_lib.gStTituloRpt = QStringLiteral("Reporte de Errores");
    }
    void TearDown() override
    {
        TReport::SetPreviewFolder(QString());
        m_empresa.Close();
        // PostgreSQL refuses to drop a database that still has sessions, so the test's own
        // connection is closed first. The drop goes through the server's address, not through the
        // database being removed.
        m_propia.Close();
        if (!m_baseDatos.isEmpty())
            TDbConnection::Open(m_servidor)->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_baseDatos));
    }

    // A row of the server's error log, as the library's database log writes it.
    void LineaServidor(int pInEmpresa, int pInSesion, const QString& pStPrograma, TDateTime pDtHora,
                       const QString& pStTexto)
    {
        SClientDataSet lLog;
        lLog.ProviderName = QStringLiteral("DtsPGnDloge");
        lLog.RemoteServer = m_conexion;
        lLog.SQL().Add(QStringLiteral("SELECT ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG,"));
        // The condition is never true: the query brings the fields and no rows, which is enough to
        // append one.
        lLog.SQL().Add(QStringLiteral("RMT_THRD, FEC_PROC, RMT_ERRO, TXT_ERRO FROM GN_DLOGE WHERE 1 = 0"));
        lLog.Open();
        lLog.Append();
        const QVector<std::pair<const char*, Variant>> lValores{
            {"ACT_USUA", "ADMIN"}, {"ACT_HORA", Variant::Date(pDtHora)}, {"ACT_ESTA", "A"},
            {"COD_EMPR", pInEmpresa}, {"RMT_LOGP", pInSesion}, {"COD_USUA", "ADMIN"}, {"COD_PROG", pStPrograma},
            {"RMT_THRD", 0}, {"FEC_PROC", Variant::Date(Date())}, {"RMT_ERRO", 0}, {"TXT_ERRO", pStTexto}};
        for (const auto& [lStCampo, lVaValor] : lValores)
            lLog.FieldByName(QString::fromLatin1(lStCampo))->SetValue(lVaValor);
        // Post is the last step, with no separate call to apply updates; the report reads the row
        // from the server afterwards.
        lLog.Post();
    }

    // Builds the report for one session and returns the text of its PDF. The server lines are
    // chosen by pInSesion, while the client lines are whatever m_lib's list holds at that moment.
    QString Reporte(int pInSesion)
    {
        m_lib.GenerarRptError(pInSesion, &m_empresa, false);
        const QString lStArchivo = m_lib.RptErrores->PreviewFile();
        EXPECT_TRUE(QFile::exists(lStArchivo));
        return TextoPdf(lStArchivo);
    }

    // Points to m_propia or to the shared connection and owns neither.
    SDCOMConnection* m_conexion = nullptr;
    SDCOMConnection m_propia;
    QString m_servidor;
    QString m_baseDatos;
    QTemporaryDir m_salida;
    SClientDataSet m_empresa;
    // Declared last and therefore destroyed first, before the connections and datasets its queries
    // and report may refer to.
    TDtmGnLibre m_lib;
};

TEST_P(ReporteErrores, ClientLinesThenTheSessionsServerLines)
{
    const TDateTime lDtHoy = Date();
    // The 9:00 row is written before the 8:00 one, yet the report must print them by hour.
    LineaServidor(1, 9101, QStringLiteral("VNmTolva"), lDtHoy + EncodeTime(9, 0, 0, 0),
                  QStringLiteral("segunda del servidor"));
    // One row with a line break inside gives two printed lines, each with its own code in bold
    // tags.
    LineaServidor(1, 9101, QStringLiteral("VNmTolva"), lDtHoy + EncodeTime(8, 0, 0, 0),
                  QStringLiteral("<b>17</b>  primera del servidor\r\n<b>18</b>  su segunda linea"));
    // These two rows differ from the wanted ones in the session or in the company alone, so
    // leaving out either condition would bring one of them into the report.
    LineaServidor(1, 9102, QStringLiteral("VNmTolva"), lDtHoy, QStringLiteral("de otra sesion"));
    LineaServidor(2, 9101, QStringLiteral("VNmTolva"), lDtHoy, QStringLiteral("de otra empresa"));
    m_lib.GrabarLogCli(QStringLiteral("0051789234"), kSinBase);
    // Lines carry bold tags, but a lone "<" or "&" in a message must print as it is and not be
    // taken for markup.
    m_lib.GrabarLogCli(QStringLiteral("79456123"), QStringLiteral("a < b & c"));

    const QString lStTexto = Reporte(9101);
    EnOrden(lStTexto, {QStringLiteral("DIRECCION EJECUTIVA DE OSTREVAL"), QStringLiteral("NIT: 800093816"),
                       QStringLiteral("Reporte de Errores"), QStringLiteral("51789234"),
                       QStringLiteral("El Empleado no Tiene Base para la Fecha de Liquidación"),
                       QStringLiteral("79456123  a < b & c"), QStringLiteral("17  primera del servidor"),
                       QStringLiteral("18  su segunda linea"), QStringLiteral("segunda del servidor"),
                       QStringLiteral("Varnel: VNmTolva"), QStringLiteral("Usuario: ADMIN")});
    // A second pass from the start of the text, because the place of these three relative to the
    // texts above is not fixed here.
    EnOrden(lStTexto, {QStringLiteral("Página: 1"), QStringLiteral("Fecha: ") + DateToStr(Date()),
                       QStringLiteral("Hora: ")});
    EXPECT_FALSE(lStTexto.contains(QStringLiteral("<b>")));
    EXPECT_FALSE(lStTexto.contains(QStringLiteral("de otra sesion")));
    EXPECT_FALSE(lStTexto.contains(QStringLiteral("de otra empresa")));
    EXPECT_FALSE(lStTexto.contains(QStringLiteral("Página: 2")));
}

TEST_P(ReporteErrores, SessionWithoutServerLinesShowsTheClientLinesOnly)
{
    m_lib.GrabarLogCli(1, QStringLiteral("solo del cliente"));
    // One blank stands for the default title, so the heading expected below is "Reporte Errores".
    m_lib.gStTituloRpt = QStringLiteral(" ");
    const QString lStTexto = Reporte(9201);
    EnOrden(lStTexto, {QStringLiteral("Reporte Errores"), QStringLiteral("1  solo del cliente"),
                       QStringLiteral("Varnel: VNmTolva")});
    // The query was opened and found nothing: the server was asked, and an empty answer is no
    // error.
    EXPECT_TRUE(m_lib.QryGnDloge->Active());
    EXPECT_TRUE(m_lib.QryGnDloge->IsEmpty());
}

TEST_P(ReporteErrores, LongListGoesOnOverPagesInOrder)
{
    QStringList lEsperadas;
    for (int i = 1; i <= 120; ++i) {
        // Codes run from 1001 to 1120, so a lost, repeated or swapped line breaks the ordered
        // search below.
        m_lib.GrabarLogCli(1000 + i, QStringLiteral("linea numero %1").arg(i));
        lEsperadas << QStringLiteral("%1  linea numero %2").arg(1000 + i).arg(i);
    }
    const QString lStTexto = Reporte(9301);
    EnOrden(lStTexto, lEsperadas);
    const int lInPaginas = m_lib.RptErrores->PreparedPages().size();
    // Guards the page loop: with a single page it would say nothing about the list continuing.
    ASSERT_GE(lInPaginas, 2);
    QStringList lEncabezados;
    // For three pages this asks for Página 1, the user, Página 2, the user and so on, which places
    // both texts on every page in turn.
    for (int p = 1; p <= lInPaginas; ++p)
        lEncabezados << QStringLiteral("Página: %1").arg(p) << QStringLiteral("Usuario: ADMIN");
    EnOrden(lStTexto, lEncabezados);
    // The company's heading appears once per page, no more and no less.
    EXPECT_EQ(lStTexto.count(QStringLiteral("DIRECCION EJECUTIVA DE OSTREVAL")), lInPaginas);
}

TEST_P(ReporteErrores, TextsNameTheVariablesOfBothCategories)
{
    TReport& lRpt = *m_lib.RptErrores;
    // The leading blank is part of the category names, and Names needs it too.
    EXPECT_EQ(lRpt.Variables.Categories(), QStringList({" Globales", " Reporte"}));
    EXPECT_EQ(lRpt.Variables.Names(QStringLiteral(" Globales")),
              QStringList({"gStCodUsua", "gStDateFormat", "gStNomProg", "gStRptDefinicion", "gStTituloReporte"}));
    EXPECT_EQ(lRpt.Variables.Names(QStringLiteral(" Reporte")), QStringList({"gSmCodEmpr"}));

    // Nothing serves gSmCodEmpr nor gStDateFormat: they print empty.
    TReportMemo lMemo;
    lMemo.Bounds = QRectF(120, 0, 75, 4);
    lMemo.FontSize = 8;
    lMemo.Text = QStringLiteral("Variables [gStCodUsua]:[gSmCodEmpr]:[gStDateFormat]:[gStTituloReporte] fin");
    // Added to the last band at run time so the memo prints with the report. The two unserved
    // variables print as nothing, which leaves the three colons together: "ADMIN:::Reporte de
    // Errores".
    lRpt.Bands.last().Memos << lMemo;
    m_lib.GrabarLogCli(1, QStringLiteral("una"));
    EXPECT_TRUE(Reporte(1).contains(QStringLiteral("Variables ADMIN:::Reporte de Errores fin")));

    // A name that is not declared raises an error, unlike a declared one that nothing serves.
    lRpt.Bands.last().Memos.last().Text = QStringLiteral("[gSmCodEmpresa]");
    EXPECT_THROW(m_lib.GenerarRptError(1, &m_empresa, false), Exception);
}

TEST(ReporteErroresSinSesion, ServerErrorReachesTheCallerAndNoReportIsMade)
{
    QTemporaryDir lSuite, lSalida;
    servidor_prueba::ScopedEnv lHome("VARNEL_HOME", lSuite.path().toUtf8());
    servidor_prueba::ScopedEnv lClave("VNM_DEMO_PASSWORD", "clave-sin-sesion");
    RegisterLocalAppServer();
    SDCOMConnection lSinSesion;
    // The connection is opened but no ProgramLogin follows, so the server has no session for it
    // and refuses the log query.
    lSinSesion.Open();
    SClientDataSet lEmpresa;
    lEmpresa.RemoteServer = &lSinSesion;
    // The company dataset is built in memory, so it is already active and needs nothing from the
    // server.
    lEmpresa.FieldDefs().Add(QStringLiteral("NOM_EMPR"), TFieldType::ftString, 80);
    lEmpresa.CreateDataSet();
    TDtmGnLibre lLib;
    lLib.InicLog();
    lLib.GrabarLogCli(1, QStringLiteral("x"));
    TReport::SetPreviewFolder(lSalida.path());
    EXPECT_THROW(lLib.GenerarRptError(1, &lEmpresa, false), EDatabaseError);
    TReport::SetPreviewFolder(QString());
    // Both checks are needed: the report names no file, and none was left behind in the folder.
    EXPECT_TRUE(lLib.RptErrores->PreviewFile().isEmpty());
    EXPECT_TRUE(QDir(lSalida.path()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Motores, ReporteErrores, ::testing::Values(Motor::SQLite, Motor::PostgreSQL),
                         [](const auto& pInfo) {
                             return std::string(pInfo.param == Motor::SQLite ? "SQLite" : "PostgreSQL");
                         });

} // namespace
