// The flags log (GN_DLOGF rows and its text file) and the per-table numbers
// of GN_CORMT, on both engines, with two connections numbering at once.
#include "UGnLibre.h"

#include "SDatabase.h"
#include "SQuery.h"
#include "SysUtils.h"
#include "test_UGnLibre_Instalacion.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>
#include <thread>

namespace {

using instalacion_prueba::Motor;

// Checks the flags log and the GN_CORMT counters by reading back the rows and files they leave,
// once for each engine listed at the end. GenerarBandera writes a flag both to the text file and
// to GN_DLOGF, and its row number advances the same counter row that GenerarRMT uses. InicLog
// comes first because it supplies the log number, user and program stored with each flag; flags
// are then accepted between InicBanderas and CerrarBanderas. Data is prepared through
// m_instalacion.Base(), while the library works through its own DBGnLibre.
class Banderas : public instalacion_prueba::LibreriaInstalada {
protected:
    void Ejecutar(const QString& pStSql) const { m_instalacion.Base()->Execute(pStSql); }
    // GenerarRMT takes one Variant holding an array, so its three values are told apart by
    // position: company, table, column.
    int32_t Numero(int pInEmpresa, const QString& pStTabla, const QString& pStColumna)
    {
        return m_lib->GenerarRMT(Variant(QVector<Variant>{pInEmpresa, pStTabla, pStColumna}));
    }
    // A file that cannot be opened yields "(none)", which keeps it distinct from an empty file in
    // the comparisons.
    QString Contenido(const QString& pStArchivo) const
    {
        QFile lArchivo(pStArchivo);
        return lArchivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(lArchivo.readAll()) : QStringLiteral("(none)");
    }

};

TEST_P(Banderas, EachFlagIsALineOfTheFileAndANumberedRow)
{
    m_lib->DBGnLibre->Open();
    // The two start calls get different users and dates on purpose, to show where each column
    // comes from. The rows below carry ADMIN from InicLog and 6 March from InicBanderas.
    m_lib->InicLog(QStringLiteral("VNmTolva"), 1, 601, m_lib->DBGnLibre, QStringLiteral("ADMIN"), EncodeDate(2026, 3, 5),
                   QString(), 0);
    // Nothing in this test creates the nested folders, so a missing path must not stop the log
    // from opening.
    const QString lStArchivo = m_instalacion.Suite() + QStringLiteral("/banderas/de/hoy/banderas.txt");
    m_lib->InicBanderas(lStArchivo, m_lib->DBGnLibre, QStringLiteral("OTRO"), EncodeDate(2026, 3, 6));
    EXPECT_TRUE(m_lib->gBoBanderasAbierto);
    m_lib->GenerarBandera(QStringLiteral("inicio del cierre"));
    m_lib->GenerarBandera(QStringLiteral("fin del cierre"));
    m_lib->CerrarBanderas(0, 0);
    EXPECT_FALSE(m_lib->gBoBanderasAbierto);
    EXPECT_EQ(m_lib->gQrTemporalB, nullptr);
    // Lines end in CR LF on every platform.
    EXPECT_EQ(Contenido(lStArchivo), QStringLiteral("inicio del cierre\r\nfin del cierre\r\n"));

    const TDataPacket lFilas = m_instalacion.Base()->Query(
        QStringLiteral("SELECT RMT_FLAG, TXT_FLAG, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, ACT_ESTA FROM GN_DLOGF"
                       " WHERE COD_EMPR = 1 ORDER BY RMT_FLAG"));
    ASSERT_EQ(lFilas.rows.size(), 2);
    EXPECT_EQ(lFilas.rows[0][0].toInt(), 1);
    EXPECT_EQ(VarToStr(lFilas.rows[0][1]), QStringLiteral("inicio del cierre"));
    EXPECT_EQ(lFilas.rows[1][0].toInt(), 2);
    for (const QVector<Variant>& f : lFilas.rows) {
        EXPECT_EQ(f[2].toInt(), 601);
        EXPECT_EQ(VarToStr(f[3]), QStringLiteral("ADMIN"));
        EXPECT_EQ(VarToStr(f[4]), QStringLiteral("VNmTolva"));
        EXPECT_EQ(f[5].toDate(), EncodeDate(2026, 3, 6));
        EXPECT_EQ(VarToStr(f[6]), QStringLiteral("A"));
    }
    // The counter holds the last number given out, 2, not the next one.
    EXPECT_EQ(Valor(QStringLiteral("SELECT RMT_MAXI FROM GN_CORMT WHERE COD_EMPR = 1 AND NOM_TABL = 'GN_DLOGF'")), 2);

    // A flag after closing raises an I/O error and must leave no half-done work: the row count
    // stays at 2.
    EXPECT_THROW(m_lib->GenerarBandera(QStringLiteral("despues de cerrar")), EInOutError);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM GN_DLOGF")), 2);

    // Reopening the same path appends, so the lines of the earlier run stay in front of the new
    // one.
    m_lib->InicBanderas(lStArchivo, m_lib->DBGnLibre, QStringLiteral("ADMIN"), EncodeDate(2026, 3, 6));
    m_lib->GenerarBandera(QStringLiteral("otra corrida"));
    m_lib->CerrarBanderas(0, 0);
    EXPECT_EQ(Contenido(lStArchivo), QStringLiteral("inicio del cierre\r\nfin del cierre\r\notra corrida\r\n"));
    // Closing a log that is already closed must be harmless.
    m_lib->CerrarBanderas(0, 0);
}

TEST_P(Banderas, GenerarRMTFollowsTheTablesMaximumAndItsOwn)
{
    // Company 1 starts with a maximum of 17 and company 2 with 40, and there is no counter row for
    // either yet.
    for (const char* lStFila : {"(1, 5)", "(1, 17)", "(2, 40)"})
        Ejecutar(QStringLiteral("INSERT INTO GN_DLOGF (COD_EMPR, RMT_FLAG) VALUES %1").arg(QString::fromLatin1(lStFila)));
    const QString lStMaximo =
        QStringLiteral("SELECT RMT_MAXI FROM GN_CORMT WHERE COD_EMPR = 1 AND NOM_TABL = 'GN_DLOGF'");

    // The table's maximum 17 gives 18. The name is passed in lower case, yet the counter is found
    // under the upper-case name, so both spellings share one row.
    EXPECT_EQ(Numero(1, QStringLiteral("gn_dlogf"), QStringLiteral("RMT_FLAG")), 18);
    EXPECT_EQ(Valor(lStMaximo), 18);
    // A row inserted without asking for a number moves the table's maximum to 25, above the kept
    // 18, so the next number is 26.
    Ejecutar(QStringLiteral("INSERT INTO GN_DLOGF (COD_EMPR, RMT_FLAG) VALUES (1, 25)"));
    EXPECT_EQ(Numero(1, QStringLiteral("GN_DLOGF"), QStringLiteral("RMT_FLAG")), 26);
    EXPECT_EQ(Valor(lStMaximo), 26);
    // Now the kept value 30 is above the table's 25 and decides the result, 31. The rule is the
    // larger of the two plus one.
    Ejecutar(QStringLiteral("UPDATE GN_CORMT SET RMT_MAXI = 30 WHERE COD_EMPR = 1"));
    EXPECT_EQ(Numero(1, QStringLiteral("GN_DLOGF"), QStringLiteral("RMT_FLAG")), 31);
    // A kept row without a maximum counts as 0 and is updated, not inserted twice.
    Ejecutar(QStringLiteral("UPDATE GN_CORMT SET RMT_MAXI = NULL WHERE COD_EMPR = 1"));
    EXPECT_EQ(Numero(1, QStringLiteral("GN_DLOGF"), QStringLiteral("RMT_FLAG")), 26);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM GN_CORMT WHERE COD_EMPR = 1")), 1);
    // Numbering is separate for each company: company 3 has no rows and starts at 1, while company
    // 2 continues from its own 40.
    EXPECT_EQ(Numero(3, QStringLiteral("GN_DLOGF"), QStringLiteral("RMT_FLAG")), 1);
    EXPECT_EQ(Numero(2, QStringLiteral("GN_DLOGF"), QStringLiteral("RMT_FLAG")), 41);
}

TEST_P(Banderas, GenerarRMTRefusesAnythingButAPlainIdentifier)
{
    // Names of tables and columns cannot be bound as SQL parameters, so they have to be checked as
    // plain identifiers before they become part of a statement.
    const struct { const char* caso; const char* tabla; const char* columna; } casos[] = {
        {"semicolon in the table", "GN_DLOGF; DELETE FROM GN_CORMT", "RMT_FLAG"},
        {"blank in the table", "GN_DLOGF X", "RMT_FLAG"},
        {"quote in the table", "GN_DLOGF'", "RMT_FLAG"},
        {"double quote in the table", "\"GN_DLOGF\"", "RMT_FLAG"},
        {"empty table", "", "RMT_FLAG"},
        {"quote in the column", "GN_DLOGF", "RMT_FLAG'"},
        {"blank in the column", "GN_DLOGF", "RMT_FLAG --"},
        {"semicolon in the column", "GN_DLOGF", "RMT_FLAG);"},
        {"expression as column", "GN_DLOGF", "RMT_FLAG+1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_THROW(Numero(1, QString::fromUtf8(c.tabla), QString::fromUtf8(c.columna)), Exception);
        // The connection is still closed after the error, which shows that the names are refused
        // before the database is opened.
        EXPECT_FALSE(m_lib->DBGnLibre->Connected());
    }
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM GN_CORMT")), 0);
}

TEST_P(Banderas, TwoConnectionsNumberingAtOnceNeverShareANumber)
{
    constexpr int kVeces = 60;
    TDtmGnLibre lOtra;
    QVector<int32_t> lUno, lDos;
    // An exception that leaves a std::thread ends the whole program, so its text is handed back
    // through pError and checked after the join. kVeces is a compile-time constant and needs no
    // capture.
    auto lNumerar = [](TDtmGnLibre* pLib, QVector<int32_t>* pNumeros, std::string* pError) {
        try {
            for (int i = 0; i < kVeces; ++i)
                *pNumeros << pLib->GenerarRMT(Variant(
                    QVector<Variant>{3, QStringLiteral("GN_DLOGF"), QStringLiteral("RMT_FLAG")}));
        } catch (const std::exception& e) {
            *pError = e.what();
        }
    };
    // Both connections are opened before the threads start, so the concurrent stretch consists of
    // numbering alone.
    m_lib->DBGnLibre->Open();
    lOtra.DBGnLibre->Open();
    std::string lStError1, lStError2;
    std::thread lHilo1(lNumerar, m_lib.get(), &lUno, &lStError1);
    std::thread lHilo2(lNumerar, &lOtra, &lDos, &lStError2);
    // The lists and error texts have no lock of their own; they may be read once both threads have
    // been joined.
    lHilo1.join();
    lHilo2.join();
    EXPECT_EQ(lStError1, "");
    EXPECT_EQ(lStError2, "");
    QSet<int32_t> lTodos;
    for (int32_t n : lUno + lDos)
        lTodos.insert(n);
    // The set drops duplicates, so 120 entries mean that no number was given twice. With numbering
    // from 1 and a maximum of 120, there are no gaps either.
    EXPECT_EQ(lTodos.size(), 2 * kVeces);
    EXPECT_EQ(Valor(QStringLiteral("SELECT RMT_MAXI FROM GN_CORMT WHERE COD_EMPR = 3")), 2 * kVeces);
    EXPECT_EQ(*std::max_element(lTodos.begin(), lTodos.end()), 2 * kVeces);
}

TEST_P(Banderas, GrabarTituloWritesToTheFileItsCallerOpened)
{
    // GrabarTitulo does not open gTxArcErro itself. The caller must assign and open it first and
    // close it afterwards; outside that span the call raises an I/O error.
    EXPECT_THROW(m_lib->GrabarTitulo(QStringLiteral("sin archivo")), EInOutError);
    QString lStArchivo;
    m_lib->GenerarSecuenciaArchivo(m_instalacion.Suite() + QStringLiteral("/errores"), QStringLiteral("err"),
                                   lStArchivo);
    m_lib->gTxArcErro.AssignFile(lStArchivo);
    m_lib->gTxArcErro.Rewrite();
    m_lib->GrabarTitulo(QStringLiteral("Cierre de nomina"));
    m_lib->GrabarTitulo(QString());
    m_lib->gTxArcErro.CloseFile();
    // A blank follows the title even when the title is empty, so an empty one still produces a
    // line holding a single blank.
    EXPECT_EQ(Contenido(lStArchivo), QStringLiteral("Cierre de nomina \r\n \r\n"));
    EXPECT_THROW(m_lib->GrabarTitulo(QStringLiteral("ya cerrado")), EInOutError);
}

INSTANTIATE_TEST_SUITE_P(Motores, Banderas, ::testing::Values(Motor::SQLite, Motor::PostgreSQL),
                         [](const auto& pInfo) { return instalacion_prueba::NombreMotor(pInfo.param); });

} // namespace
