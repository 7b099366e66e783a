/*
 * Tests where MontoEnLetras gets its currency texts before it words an amount. It reads the
 * company's row through the given dataset; if that fails it turns to Version/Textos.ini below
 * VARNEL_HOME, and without that file it keeps the texts already in the global gTextosMoneda. That
 * global outlives a test, so the fallback tests on the fixture first load company 2, and
 * VARNEL_HOME points to a temporary folder to keep other ini files out. LeerCampoTexto and
 * AsignarStringsPropiedad are tested alone at the end.
 */
#include "test_FileTransferServer.h"

#include "DataSet.h"
#include "MontoEscrito.h"
#include "SClientDataSet.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace servidor_prueba;

// Compared as exact text, so the two spaces before FROM count; the company number is appended.
const QString kSentencia =
    QStringLiteral("SELECT UNI_DADE, UNI_DADS, CEN_TAVO, TER_MINA, FOR_CTVO  FROM GN_EMPRE WHERE COD_EMPR = ");

// A dataset that is no client dataset: its statement goes to its "SQL" list,
// and it opens on one row of the columns it is given.
class TablaFija : public TDataSet {
public:
    TablaFija(const QStringList& pColumnas, const QVector<Variant>& pFila) : m_columnas(pColumnas), m_fila(pFila)
    {
        // AsignarStringsPropiedad replaces only a property that already holds a string list, so an
        // empty one has to exist before the statement is assigned.
        setProperty("SQL", QStringList());
    }

protected:
    void OpenData() override
    {
        TDataPacket lPaquete;
        for (const QString& lStColumna : m_columnas)
            lPaquete.fields.append(TPacketField{lStColumna, TFieldType::ftString, 30});
        // The row needs one value per column, in the order of m_columnas.
        lPaquete.rows.append(m_fila);
        loadPacket(lPaquete);
    }

private:
    QStringList m_columnas;
    QVector<Variant> m_fila;
};

class TextosMoneda : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_conexion = &ConexionServidorLocal();
        m_cds.ProviderName = QStringLiteral("DtsPTemporal");
        m_cds.RemoteServer = m_conexion;
    }

    // Returns the output argument, which is lost if MontoEnLetras raises; a test that checks the
    // text after an exception has to call it directly.
    QString Monto(int pInEmpresa, TDataSet* pDataSet, long double pExMonto)
    {
        QString lStTexto;
        MontoEnLetras(pInEmpresa, pDataSet, lStTexto, pExMonto);
        return lStTexto;
    }

    // A texts ini file in a suite folder of its own, with only some keys of the section.
    void EscribirIni(const QByteArray& pContenido)
    {
        QDir().mkpath(m_suite.filePath("Version"));
        QFile lArchivo(m_suite.filePath("Version/Textos.ini"));
        ASSERT_TRUE(lArchivo.open(QIODevice::WriteOnly));
        lArchivo.write(pContenido);
    }

    SDCOMConnection* m_conexion = nullptr;
    SClientDataSet m_cds;
    QTemporaryDir m_suite;
};

TEST_F(TextosMoneda, CompanyRowGivesTheTexts)
{
    ScopedEnv lHome("VARNEL_HOME", m_suite.path().toUtf8());
    // The order matters: company 3 and the absent 999 each follow company 2, whose M/CTE and
    // 50/100 would show if NULL columns or a missing row kept the earlier texts.
    const struct { int empresa; long double monto; const char* esperado; } casos[] = {
        {1, 1000000, "UN MILLON DE PESOS  MCTE *****"},
        {2, 10.5L, "DIEZ PESOS CON 50/100 CENTAVOS  M/CTE *****"},
        {1, 10.5L, "DIEZ PESOS CON CINCUENTA CENTAVOS  MCTE *****"},
        {2, 0, "CERO PESOS M/CTE"},
        {3, 10.5L, "DIEZ PESOS CON CINCUENTA CENTAVOS  MCTE *****"},   // NULL columns: the defaults
        {2, 21, "VEINTIUN PESOS  M/CTE *****"},
        {999, 10.5L, "DIEZ PESOS CON CINCUENTA CENTAVOS  MCTE *****"}, // no row: the defaults
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Monto(c.empresa, &m_cds, c.monto), QString::fromUtf8(c.esperado)) << c.empresa;
        EXPECT_EQ(m_cds.CommandText(), kSentencia + QString::number(c.empresa));
        EXPECT_TRUE(m_cds.Active());
    }
    EXPECT_EQ(gTextosMoneda.gStUnidad, QStringLiteral("PESO"));
}

TEST_F(TextosMoneda, FailedReadFallsBackOnTheIniFile)
{
    // [Otra] comes first with its own unidades, so a search that ignored sections would give NO.
    // The section has no key for the cents, which must still come out as CENTAVOS.
    EscribirIni("[Otra]\r\nunidades=NO\r\n[monto0]\r\nUNIDADES=DOLARES\r\nterminal=USD\r\nformato_centavo=U/100\r\n");
    ScopedEnv lHome("VARNEL_HOME", m_suite.path().toUtf8());
    SClientDataSet lSinServidor;
    lSinServidor.ProviderName = QStringLiteral("DtsPTemporal");
    SClientDataSet lSinProveedor;
    lSinProveedor.ProviderName = QStringLiteral("DtsNoExiste");
    lSinProveedor.RemoteServer = m_conexion;
    // Three ways for the read to fail: no dataset, a client dataset without a server, and a
    // provider name that does not exist.
    TDataSet* casos[] = {nullptr, &lSinServidor, &lSinProveedor};
    for (TDataSet* lDataSet : casos) {
        Monto(2, &m_cds, 1);  // the company's texts first, so the ini file must replace them
        EXPECT_EQ(Monto(2, lDataSet, 10.5L), QStringLiteral("DIEZ DOLARES CON 50/100 CENTAVOS  USD *****"));
        EXPECT_EQ(gTextosMoneda.gStCentavos, QStringLiteral("CENTAVOS"));
    }
}

TEST_F(TextosMoneda, FailedReadWithoutIniFileKeepsThePreviousTexts)
{
    ScopedEnv lHome("VARNEL_HOME", m_suite.path().toUtf8());
    ASSERT_EQ(Monto(2, &m_cds, 1), QStringLiteral("UN PESOS  M/CTE *****"));
    // Company 1 is asked for, but M/CTE and the 50/100 format are what company 2 left in the
    // global.
    EXPECT_EQ(Monto(1, nullptr, 10.5L), QStringLiteral("DIEZ PESOS CON 50/100 CENTAVOS  M/CTE *****"));
}

// Runs in a fresh process: the texts must not yet have been loaded.
TEST(TextosMonedaIniciales, FirstFailedReadWithoutIniUsesTheDefaults)
{
    // The threadsafe style starts the test program anew for the child instead of only forking, so
    // gTextosMoneda has its initial value whatever ran before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir lSuite;
    ScopedEnv lHome("VARNEL_HOME", lSuite.path().toUtf8());
    // The result travels as the exit code, since a failed expectation in the child would not be
    // counted here.
    EXPECT_EXIT(
        {
            QString lStTexto;
            MontoEnLetras(1, nullptr, lStTexto, 10.5L);
            std::exit(lStTexto == QLatin1String("DIEZ PESOS CON CINCUENTA CENTAVOS  MCTE *****") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(TextosMoneda, OtherDatasetsTakeTheStatementInTheirSqlList)
{
    ScopedEnv lHome("VARNEL_HOME", m_suite.path().toUtf8());
    // The NULL for CEN_TAVO gives the default CENTAVOS, and "$" has no U, so 50 is joined to it
    // without a space.
    TablaFija lTabla({"UNI_DADE", "UNI_DADS", "CEN_TAVO", "TER_MINA", "FOR_CTVO"},
                     {Variant("EURO"), Variant("EUROS"), Variant::Null(), Variant("EUR"), Variant("$")});
    EXPECT_EQ(Monto(7, &lTabla, 10.5L), QStringLiteral("DIEZ EUROS CON 50CENTAVOS  EUR *****"));
    EXPECT_EQ(lTabla.property("SQL").toStringList(), QStringList{kSentencia + "7"});
}

TEST_F(TextosMoneda, TextsReadBeforeAMissingColumnAreKept)
{
    ScopedEnv lHome("VARNEL_HOME", m_suite.path().toUtf8());
    Monto(2, &m_cds, 1);
    // The read stops at CEN_TAVO. EURO and EUROS have replaced the first two texts by then, while
    // CENTAVOS, M/CTE and U/100 remain from company 2.
    TablaFija lTabla({"UNI_DADE", "UNI_DADS"}, {Variant("EURO"), Variant("EUROS")});
    EXPECT_EQ(Monto(7, &lTabla, 10.5L), QStringLiteral("DIEZ EUROS CON 50/100 CENTAVOS  M/CTE *****"));
    EXPECT_EQ(gTextosMoneda.gStUnidad, QStringLiteral("EURO"));
}

TEST_F(TextosMoneda, AmountOutOfRangeRaisesAndLeavesTheText)
{
    ScopedEnv lHome("VARNEL_HOME", m_suite.path().toUtf8());
    QString lStTexto = QStringLiteral("previo");
    EXPECT_THROW(MontoEnLetras(1, &m_cds, lStTexto, 1e15L), Exception);
    EXPECT_EQ(lStTexto, QStringLiteral("previo"));
}

TEST(LeerCampoTexto, NullGivesTheDefault)
{
    TablaFija lTabla({"UNI_DADE", "UNI_DADS"}, {Variant::Null(), Variant("DOLARES")});
    lTabla.Open();
    EXPECT_EQ(LeerCampoTexto(&lTabla, "UNI_DADE", "PESO"), QStringLiteral("PESO"));
    EXPECT_EQ(LeerCampoTexto(&lTabla, "UNI_DADS", "PESOS"), QStringLiteral("DOLARES"));
    // A NULL value is replaced by the default, but a missing dataset or column raises, with a
    // message of its own.
    const struct { TDataSet* dataSet; const char* mensaje; } casos[] = {
        {nullptr, "DataSet No Asignado"}, {&lTabla, "Campo No Asignado"}};
    for (const auto& c : casos) {
        try {
            LeerCampoTexto(c.dataSet, "CEN_TAVO", "CENTAVOS");
            ADD_FAILURE() << c.mensaje;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.mensaje));
        }
    }
}

TEST(AsignarStringsPropiedad, OnlyAStringListPropertyIsReplaced)
{
    QObject lObjeto;
    lObjeto.setProperty("SQL", QStringList{"SELECT 1", "FROM X"});
    lObjeto.setProperty("Tag", 5);
    // The closing line break must not add an empty third entry.
    EXPECT_TRUE(AsignarStringsPropiedad(&lObjeto, "SQL", "SELECT A\r\nFROM B\r\n"));
    EXPECT_EQ(lObjeto.property("SQL").toStringList(), (QStringList{"SELECT A", "FROM B"}));
    EXPECT_FALSE(AsignarStringsPropiedad(&lObjeto, "Tag", "x"));
    EXPECT_EQ(lObjeto.property("Tag").toInt(), 5);
    // A missing property must stay missing; QObject::setProperty by itself would create a dynamic
    // one.
    EXPECT_FALSE(AsignarStringsPropiedad(&lObjeto, "Lines", "x"));
    EXPECT_FALSE(lObjeto.property("Lines").isValid());
    EXPECT_FALSE(AsignarStringsPropiedad(nullptr, "SQL", "x"));
}

}  // namespace
