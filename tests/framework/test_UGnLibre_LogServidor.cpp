// The error log kept in the database (GN_DLOGE) through the library's direct
// connection, line by line and through its cache, on both engines.
#include "UGnLibre.h"

#include "SClientDataSet.h"
#include "SDatabase.h"
#include "SQuery.h"
#include "test_UGnLibre_Instalacion.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using instalacion_prueba::Motor;

// Gives each test an installed library whose direct connection, DBGnLibre, is already open. Tests
// write through m_lib and read the table back with m_instalacion.Base(), so a result never rests
// on the library's own queries.
class LogServidor : public instalacion_prueba::LibreriaInstalada {
protected:
    void SetUp() override
    {
        LibreriaInstalada::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // again here before m_lib is touched.
        if (IsSkipped())
            return;
        m_lib->DBGnLibre->Open();
    }

    // Starts the log in either mode with the same context, so tests differ only in mode, session
    // and thread. gStCodUsua is cleared first because InicLog keeps a user that is already set;
    // without that, the ADMIN argument would be ignored. The program is passed in lower case on
    // purpose: rows must still come out as VNmTolva.
    void Iniciar(bool pBoCache, int pInSesion = 501, int pInHilo = 3)
    {
        m_lib->gStCodUsua.clear();
        if (pBoCache)
            m_lib->InicLogCache(QStringLiteral("vnmtolva"), 1, pInSesion, m_lib->DBGnLibre, QStringLiteral("ADMIN"),
                                kFecProc, QString(), pInHilo);
        else
            m_lib->InicLog(QStringLiteral("vnmtolva"), 1, pInSesion, m_lib->DBGnLibre, QStringLiteral("ADMIN"),
                           kFecProc, QString(), pInHilo);
    }

    // pStDonde is a whole WHERE clause, not a bare condition, since it is put straight between the
    // table name and ORDER BY. Callers read columns by position (3 is RMT_LOGP, 9 is TXT_ERRO), so
    // a column added anywhere but at the end shifts their checks.
    TDataPacket Filas(const QString& pStDonde = QString()) const
    {
        return m_instalacion.Base()->Query(
            QStringLiteral("SELECT ACT_USUA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, RMT_THRD, FEC_PROC,"
                           " RMT_ERRO, TXT_ERRO FROM GN_DLOGE %1 ORDER BY ACT_HORA")
                .arg(pStDonde));
    }
    QStringList Textos() const
    {
        QStringList lTextos;
        for (const QVector<Variant>& lFila : Filas().rows)
            lTextos << VarToStr(lFila[9]);
        return lTextos;
    }
    // Counts the lines still held in memory. The cache query may be closed, and a closed one
    // counts as zero.
    int Pendientes() const
    {
        return m_lib->QryInsGnDlogeCache->Active() ? m_lib->QryInsGnDlogeCache->RecordCount() : 0;
    }

    const TDateTime kFecProc = EncodeDate(2026, 3, 5);
};

TEST_P(LogServidor, InicLogTakesTheProgramAsTheMasterSpellsIt)
{
    m_lib->InicLog();
    // Leaves one row in CdsRptErrores, so the count of zero checked below shows that the second
    // InicLog emptied it.
    m_lib->GrabarLogCli(1, QStringLiteral("de antes"));
    m_lib->gStCodUsua = QStringLiteral("MGOMEZ");
    m_lib->InicLog(QStringLiteral("VNMTOLVA"), 2, 77, m_lib->DBGnLibre, QStringLiteral("ADMIN"), kFecProc, QString(), 4);
    EXPECT_EQ(m_lib->gStCodProg, QStringLiteral("VNmTolva"));
    EXPECT_EQ(m_lib->gStCodUsua, QStringLiteral("MGOMEZ"));
    EXPECT_EQ(m_lib->gSmCodigoEmpresa, 2);
    EXPECT_EQ(m_lib->gInRmtLogP, 77);
    EXPECT_EQ(m_lib->gInRmtThrd, 4);
    EXPECT_EQ(m_lib->gDtFecProc, kFecProc);
    EXPECT_FALSE(m_lib->gBoIndErro);
    EXPECT_EQ(m_lib->CdsRptErrores->RecordCount(), 0);
    // The master query is needed only for the lookup of the program and must be closed again
    // afterwards.
    EXPECT_FALSE(m_lib->QryGnProgr->Active());
    for (SQuery* lQry : {m_lib->QryGnProgr, m_lib->QryGnDlogeCount, m_lib->QryUpdGnDloge, m_lib->QryGnDlogeIns})
        EXPECT_EQ(lQry->Connection, m_lib->DBGnLibre);
}

TEST_P(LogServidor, AProgramMissingFromTheMasterIsRefused)
{
    const QString lStMensaje = QStringLiteral(
        "Error al iniciar Log de Errores: El código de programa no ha sido encontrado en el maestro de programas.");
    // Here queda is what gStCodProg holds after the refusal. Codes are looked up untrimmed, so
    // blanks around a known code make it unknown, while an all-blank code is replaced by the
    // executable's file name, which is not in the master either.
    const struct { const char* caso; QString programa; QString queda; } casos[] = {
        {"unknown code", QStringLiteral("VNmNada"), QStringLiteral("VNmNada")},
        {"blanks around a known code", QStringLiteral(" VNmTolva "), QStringLiteral(" VNmTolva ")},
        {"blank: the executable's name", QStringLiteral("  "),
         QFileInfo(QCoreApplication::applicationFilePath()).fileName()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        m_lib->gStCodUsua.clear();
        try {
            m_lib->InicLog(c.programa, 1, 88, m_lib->DBGnLibre, QStringLiteral("ADMIN"), kFecProc, QString(), 0);
            ADD_FAILURE() << "no error raised";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), lStMensaje);
        }
        // The refusal comes halfway through InicLog: program and user have already been assigned,
        // but the session number and the text of the insert query have not.
        EXPECT_EQ(m_lib->gStCodProg, c.queda);
        EXPECT_EQ(m_lib->gStCodUsua, QStringLiteral("ADMIN"));
        EXPECT_FALSE(m_lib->QryGnProgr->Active());
        EXPECT_NE(m_lib->gInRmtLogP, 88);
        EXPECT_TRUE(m_lib->QryGnDlogeIns->SQL().Text().isEmpty());
    }
}

TEST_P(LogServidor, DirectModeInsertsTheFirstLineAndAppendsTheNext)
{
    Iniciar(false);
    // The three calls cover the forms a code can take: "0017" loses its leading zeros and becomes
    // 17, 12.6 is rounded to 13, and GrabarLogQ2 writes no code at all. The driver tags in
    // brackets are dropped, while the blanks around the text stay.
    m_lib->GrabarLog(QStringLiteral("0017"), QStringLiteral("  [ODBC]primera  "));
    m_lib->GrabarLogQ2(QStringLiteral("[SQL Server]segunda"));
    m_lib->GrabarLog(12.6, QStringLiteral("tercera"));
    const TDataPacket lFilas = Filas();
    ASSERT_EQ(lFilas.rows.size(), 1);
    const QVector<Variant>& f = lFilas.rows[0];
    EXPECT_EQ(VarToStr(f[0]), QStringLiteral("ADMIN"));
    EXPECT_EQ(VarToStr(f[1]), QStringLiteral("A"));
    EXPECT_EQ(f[2].toInt(), 1);
    EXPECT_EQ(f[3].toInt(), 501);
    EXPECT_EQ(VarToStr(f[4]), QStringLiteral("ADMIN"));
    EXPECT_EQ(VarToStr(f[5]), QStringLiteral("VNmTolva"));
    EXPECT_EQ(f[6].toInt(), 3);
    EXPECT_EQ(f[7].toDate(), kFecProc);
    EXPECT_EQ(f[8].toInt(), 0);
    // Direct mode keeps one row per context and joins its lines with CR LF. The four blanks after
    // the first code are two from the separator and two from the text itself.
    EXPECT_EQ(VarToStr(f[9]), QStringLiteral("<b>17</b>    primera  \r\nsegunda\r\n<b>13</b>  tercera"));
    EXPECT_TRUE(m_lib->gBoIndErro);
}

TEST_P(LogServidor, TheContextsRowIsFoundWhateverTheCaseAndTrailingBlanks)
{
    // Seeds the row by hand with a lower-case user, trailing blanks and an upper-case program. The
    // next line has to be appended to it rather than open a second row.
    m_instalacion.Base()->Execute(
        QStringLiteral("INSERT INTO GN_DLOGE (ACT_HORA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, RMT_THRD, RMT_ERRO,"
                       " TXT_ERRO) VALUES ('2026-03-05 08:00:00', 1, 501, 'admin  ', 'VNMTOLVA', 3, 0, 'antes')"));
    Iniciar(false);
    m_lib->GrabarLogQ2(QStringLiteral("agregada"));
    EXPECT_EQ(Textos(), QStringList{QStringLiteral("antes\r\nagregada")});

    // Changing only the thread, and then only the session, opens a new row each time, so both
    // belong to the key of the context.
    Iniciar(false, 501, 4);
    m_lib->GrabarLogQ2(QStringLiteral("otro hilo"));
    Iniciar(false, 502, 3);
    m_lib->GrabarLogQ2(QStringLiteral("otra sesion"));
    EXPECT_EQ(Textos(), (QStringList{QStringLiteral("antes\r\nagregada"), QStringLiteral("otro hilo"),
                                     QStringLiteral("otra sesion")}));
}

TEST_P(LogServidor, OnlyAnInsertedLineWithCodeIsCutTo1024)
{
    const QString lStLarga = QString(2000, u'x');
    // The last length adds up as 5 for "corta", 2 for CR LF, 10 for "<b>7</b>  " and 2000 for the
    // text. The limit therefore holds when a line with code creates the row, and not when it is
    // appended to one.
    const struct { const char* caso; bool conCodigo; bool segunda; int longitud; } casos[] = {
        {"first line with code", true, false, 1024},
        {"first line without code", false, false, 2000},
        {"appended line with code", true, true, 5 + 2 + 10 + 2000},
    };
    int lInSesion = 600;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A new session number for each case gives it a row of its own; otherwise the second case
        // would append to the row of the first.
        Iniciar(false, ++lInSesion);
        if (c.segunda)
            m_lib->GrabarLogQ2(QStringLiteral("corta"));
        if (c.conCodigo)
            m_lib->GrabarLog(7, lStLarga);
        else
            m_lib->GrabarLogQ2(lStLarga);
        const TDataPacket lFilas = Filas(QStringLiteral("WHERE RMT_LOGP = %1").arg(lInSesion));
        ASSERT_EQ(lFilas.rows.size(), 1);
        EXPECT_EQ(VarToStr(lFilas.rows[0][9]).size(), c.longitud);
    }
}

TEST_P(LogServidor, ADatabaseErrorOfADirectLineIsPrefixed)
{
    Iniciar(false);
    // Renaming the table makes the statements fail while the connection stays good, so the error
    // comes from the write itself.
    m_instalacion.Base()->Execute(QStringLiteral("ALTER TABLE GN_DLOGE RENAME TO GN_DLOGE_APARTE"));
    for (bool lBoConCodigo : {true, false}) {
        try {
            if (lBoConCodigo)
                m_lib->GrabarLog(1, QStringLiteral("x"));
            else
                m_lib->GrabarLogQ2(QStringLiteral("x"));
            ADD_FAILURE() << "no error raised";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Error GrabarLog: "))) << e.Message().toStdString();
            // PostgreSQL folds unquoted names to lower case, so the table name is looked for
            // without regard to case.
            EXPECT_TRUE(e.Message().contains(QStringLiteral("gn_dloge"), Qt::CaseInsensitive));
        }
    }
    m_instalacion.Base()->Execute(QStringLiteral("ALTER TABLE GN_DLOGE_APARTE RENAME TO GN_DLOGE"));
}

TEST_P(LogServidor, CachedLinesAreWrittenAtThe50thAndOnApply)
{
    Iniciar(true);
    // One line short of the threshold: 49 lines stay in memory and the table is still empty. The
    // next one, with or without code, writes all 50, each as a row of its own instead of joined as
    // in direct mode.
    for (int i = 1; i <= 49; ++i)
        m_lib->GrabarLog(i, QStringLiteral("linea %1").arg(i));
    EXPECT_EQ(Pendientes(), 49);
    EXPECT_TRUE(Textos().isEmpty());
    m_lib->GrabarLogQ2(QString(1500, u'q'));
    EXPECT_EQ(Pendientes(), 0);
    QStringList lTextos = Textos();
    ASSERT_EQ(lTextos.size(), 50);
    EXPECT_EQ(lTextos.count(QStringLiteral("<b>49</b>  linea 49")), 1);
    EXPECT_EQ(lTextos.count(QString(1500, u'q')), 1);

    m_lib->GrabarLog(51, QString(1500, u'z'));
    m_lib->GrabarLog(52, QStringLiteral("ultima"));
    EXPECT_EQ(Pendientes(), 2);
    m_lib->AplicarLogCache();
    EXPECT_EQ(Pendientes(), 0);
    lTextos = Textos();
    ASSERT_EQ(lTextos.size(), 52);
    EXPECT_EQ(lTextos.count(QStringLiteral("<b>52</b>  ultima")), 1);
    // The cut counts the code's markup too: "<b>51</b>  " takes 11 characters, which leaves 1013
    // of the 1500 z. The 1500 q written without code were stored whole.
    EXPECT_EQ(lTextos.count(Copy(QStringLiteral("<b>51</b>  ") + QString(1500, u'z'), 1, 1024)), 1);
    for (const QVector<Variant>& lFila : Filas().rows) {
        EXPECT_EQ(lFila[3].toInt(), 501);
        EXPECT_EQ(VarToStr(lFila[5]), QStringLiteral("VNmTolva"));
        EXPECT_EQ(lFila[7].toDate(), kFecProc);
        EXPECT_EQ(lFila[8].toInt(), 0);
    }
    // Applying an empty cache must write nothing, so the count stays at 52.
    m_lib->AplicarLogCache();
    EXPECT_EQ(Textos().size(), 52);
}

TEST_P(LogServidor, AFailedApplyKeepsEveryRowPendingAndWritesNoneTwice)
{
    Iniciar(true);
    for (int i = 1; i <= 5; ++i)
        m_lib->GrabarLog(i, QStringLiteral("pendiente"));
    m_instalacion.Base()->Execute(QStringLiteral("ALTER TABLE GN_DLOGE RENAME TO GN_DLOGE_APARTE"));
    // A failed apply raises nothing; the caller can only notice it by the rows still pending. Once
    // the table is back, a second apply writes those same five, once each.
    EXPECT_NO_THROW(m_lib->AplicarLogCache());
    EXPECT_EQ(Pendientes(), 5);
    m_instalacion.Base()->Execute(QStringLiteral("ALTER TABLE GN_DLOGE_APARTE RENAME TO GN_DLOGE"));
    m_lib->AplicarLogCache();
    EXPECT_EQ(Pendientes(), 0);
    EXPECT_EQ(Textos().size(), 5);
}

TEST_P(LogServidor, ANewInicLogWritesDirectlyAndLeavesTheCacheForTheNextApply)
{
    Iniciar(true);
    m_lib->GrabarLogQ2(QStringLiteral("en cache 1"));
    m_lib->GrabarLogQ2(QStringLiteral("en cache 2"));
    // Switching to direct mode neither writes nor discards the two cached lines. They keep the
    // session they were logged under, 501, even though the log has since moved to 777.
    Iniciar(false, 777);
    m_lib->GrabarLogQ2(QStringLiteral("directa"));
    EXPECT_EQ(Textos(), QStringList{QStringLiteral("directa")});
    EXPECT_EQ(Pendientes(), 2);
    m_lib->AplicarLogCache();
    EXPECT_EQ(Textos().size(), 3);
    EXPECT_EQ(Filas(QStringLiteral("WHERE RMT_LOGP = 501")).rows.size(), 2);
}

// The flags pointed at another database: the cache's pending lines still go
// to the log's own database, where InicLog pointed them.
TEST_P(LogServidor, CachedLinesGoToTheLogsDatabaseWhereverTheFlagsGo)
{
    Iniciar(true);
    m_lib->GrabarLogQ2(QStringLiteral("antes de las banderas"));
    // Declared before the database so that it is destroyed after it: the directory is removed once
    // the SQLite connection in it is gone.
    QTemporaryDir lDir;
    SDatabase lOtra;
    lOtra.DriverName = QStringLiteral("SQLite");
    lOtra.Params.Add(QStringLiteral("Database=") + lDir.filePath(QStringLiteral("banderas.db")));
    lOtra.Open();
    // The other database gets a GN_DLOGE of its own, so a line sent there by mistake would be
    // stored and counted below instead of failing for lack of a table.
    lOtra.ExecSQL(QStringLiteral("CREATE TABLE GN_DLOGE (ACT_USUA TEXT, ACT_HORA TEXT, ACT_ESTA TEXT, COD_EMPR INTEGER,"
                                 " RMT_LOGP INTEGER, COD_USUA TEXT, COD_PROG TEXT, FEC_PROC TEXT, RMT_ERRO INTEGER,"
                                 " RMT_THRD INTEGER, TXT_ERRO TEXT)"));
    m_lib->InicBanderas(lDir.filePath(QStringLiteral("banderas.txt")), &lOtra, QStringLiteral("ADMIN"), kFecProc);
    m_lib->GrabarLogQ2(QStringLiteral("despues de las banderas"));
    m_lib->AplicarLogCache();
    EXPECT_EQ(Pendientes(), 0);
    QStringList lTextos = Textos();
    lTextos.sort();
    EXPECT_EQ(lTextos, (QStringList{QStringLiteral("antes de las banderas"), QStringLiteral("despues de las banderas")}));
    EXPECT_EQ(lOtra.connection().Query(QStringLiteral("SELECT COUNT(*) FROM GN_DLOGE")).rows.value(0).value(0).toInt(), 0);
    m_lib->CerrarBanderas(0, 0);
    Iniciar(false);   // the library's queries back on its own database before the other one goes
}

// Runs every test above once per engine, with the engine's name as the suffix of the test.
INSTANTIATE_TEST_SUITE_P(Motores, LogServidor, ::testing::Values(Motor::SQLite, Motor::PostgreSQL),
                         [](const auto& pInfo) { return instalacion_prueba::NombreMotor(pInfo.param); });

} // namespace
