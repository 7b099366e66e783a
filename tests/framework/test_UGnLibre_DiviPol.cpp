// Political-division names, the server's political-division call, the log
// clean-up calls, the database version setting and the library's direct
// connection, against the real local application server on both engines.
#include "UGnLibre.h"

#include "SClientDataSet.h"
#include "SDatabase.h"
#include "SQuery.h"
#include "test_UGnLibre_Instalacion.h"

#include <gtest/gtest.h>

namespace {

using instalacion_prueba::Motor;

using LibreriaDiviPol = instalacion_prueba::LibreriaInstalada;

// The codes are Variants because a level may arrive as a number, as text or as Null. The four
// names are what LocalQuerys must leave in its output strings for those codes.
struct CasoDivision {
    const char* caso;
    Variant pais, dpto, mpio, loca;
    const char* nomPais;
    const char* nomDpto;
    const char* nomMpio;
    const char* nomLoca;
};

// A level is found by its own code together with the codes above it. With 170, 8, 88 the country
// and department are named, but the municipality is NO EXISTE because 88 does not belong to
// department 8.
TEST_P(LibreriaDiviPol, LocalQuerysNamesEachLevel)
{
    // A Null or 0 locality means none was given and yields an empty name; a code that was given
    // but has no row yields NO EXISTE. For 170, 47, 1 the locality codes 2, 99 and 0 give MINCA,
    // NO EXISTE and an empty text.
    const Variant lNulo = Variant::Null();
    const CasoDivision casos[] = {
        {"municipality without locality", 170, 5, 1, lNulo, "COLOMBIA", "ANTIOQUIA", "MEDELLIN", ""},
        {"locality", 170, 47, 1, 2, "COLOMBIA", "MAGDALENA", "SANTA MARTA", "MINCA"},
        {"locality 0 is no locality", 170, 47, 1, 0, "COLOMBIA", "MAGDALENA", "SANTA MARTA", ""},
        {"missing locality", 170, 47, 1, 99, "COLOMBIA", "MAGDALENA", "SANTA MARTA", "NO EXISTE"},
        {"codes given as text", QStringLiteral("170"), QStringLiteral("15"), QStringLiteral("238"),
         QStringLiteral("0"), "COLOMBIA", "BOYACA", "DUITAMA", ""},
        {"department 0 is hidden though it has a row", 170, 0, 0, lNulo, "COLOMBIA", "NO EXISTE", "NO EXISTE", ""},
        {"country 0 is hidden though it has a row", 0, 5, 1, lNulo, "NO EXISTE", "NO EXISTE", "NO EXISTE", ""},
        {"municipality of another department", 170, 8, 88, lNulo, "COLOMBIA", "ATLANTICO", "NO EXISTE", ""},
        {"unknown country", 999, 5, 1, 1, "NO EXISTE", "NO EXISTE", "NO EXISTE", "NO EXISTE"},
    };
    for (const CasoDivision& c : casos) {
        SCOPED_TRACE(c.caso);
        // The strings start with a text no case expects, so an expected empty name proves that
        // LocalQuerys wrote it.
        QString lStPais = "x", lStDpto = "x", lStMpio = "x", lStLoca = "x";
        m_lib->LocalQuerys(&m_instalacion.Conexion, c.pais, c.dpto, c.mpio, c.loca, lStPais, lStDpto, lStMpio,
                           lStLoca);
        EXPECT_EQ(lStPais, QString::fromUtf8(c.nomPais));
        EXPECT_EQ(lStDpto, QString::fromUtf8(c.nomDpto));
        EXPECT_EQ(lStMpio, QString::fromUtf8(c.nomMpio));
        EXPECT_EQ(lStLoca, QString::fromUtf8(c.nomLoca));
    }
}

TEST_P(LibreriaDiviPol, LocalQuerysKeepsTheListsItReadFirst)
{
    QString lStPais, lStDpto, lStMpio, lStLoca;
    // This first call is the one that reads the lists. Finding RIOMAR shows they hold real rows
    // before the table is changed behind them.
    m_lib->LocalQuerys(&m_instalacion.Conexion, 170, 8, 1, 1, lStPais, lStDpto, lStMpio, lStLoca);
    ASSERT_EQ(lStLoca, QStringLiteral("RIOMAR"));
    // The row goes straight into the database, past the library. A list read again after this
    // would find locality 77.
    m_instalacion.Base()->Execute(QStringLiteral(
        "INSERT INTO gn_divip (cod_pais, cod_dpto, cod_mpio, cod_loca, nom_mpio) VALUES (170, 8, 1, 77, 'NUEVA')"));

    // This connection is never opened. The second call still names the municipality from the lists
    // already held, and 77 stays unknown to them.
    SDCOMConnection lOtra;
    m_lib->LocalQuerys(&lOtra, 170, 8, 1, 77, lStPais, lStDpto, lStMpio, lStLoca);
    EXPECT_EQ(lStMpio, QStringLiteral("BARRANQUILLA"));
    EXPECT_EQ(lStLoca, QStringLiteral("NO EXISTE"));
    // The four datasets stay bound to the connection of the first call, even though the second
    // call passed another one.
    for (SClientDataSet* lQry : {m_lib->QryPais, m_lib->QryDpto, m_lib->QryMpio, m_lib->QryLoca}) {
        EXPECT_EQ(lQry->RemoteServer, &m_instalacion.Conexion) << lQry->Name().toStdString();
        EXPECT_EQ(lQry->ProviderName, QStringLiteral("DtsPTemporal"));
    }
    // The department list carries its name in a field called nom_mpio, so the label is what tells
    // the two uses of that field apart.
    EXPECT_EQ(m_lib->QryPais->FieldByName(QStringLiteral("nom_pais"))->DisplayLabel(), QStringLiteral("Nombre Pais"));
    EXPECT_EQ(m_lib->QryDpto->FieldByName(QStringLiteral("nom_mpio"))->DisplayLabel(),
              QStringLiteral("Nombre Departamento"));
}

// The real server, with the codes of each DiviPol call noted on the way in.
class ServidorObservado : public IAppServer {
public:
    // Takes ownership of the real server, which lives as long as this wrapper.
    explicit ServidorObservado(std::unique_ptr<IAppServer> pReal) : m_real(std::move(pReal)) {}
    // The codes are copied before the call is forwarded, so they are on record even when the real
    // server then fails. Other methods pass through with nothing noted.
    Variant Invoke(const QString& pStMetodo, const QVector<Variant*>& pArgs) override
    {
        if (pStMetodo == QLatin1String("DiviPol") && !pArgs.isEmpty())
            CodigosEnviados = *pArgs[0];
        return m_real->Invoke(pStMetodo, pArgs);
    }
    TDataPacket AS_GetRecords(const QString& p, const QString& c, const QVector<Variant>& v) override
    {
        return m_real->AS_GetRecords(p, c, v);
    }
    void AS_ApplyUpdates(const QString& p, const QString& c, const TDataPacket& d) override
    {
        m_real->AS_ApplyUpdates(p, c, d);
    }
    // Static because the connection's factory builds the wrapper and the tests get no pointer to
    // it. It holds the codes of the latest DiviPol call and is not cleared between tests, so read
    // it after making a call.
    static inline Variant CodigosEnviados;

private:
    std::unique_ptr<IAppServer> m_real;
};

class LibreriaDiviPolServidor : public LibreriaDiviPol {
protected:
    // Adds to the installed library a connection served by ServidorObservado and a one-record
    // dataset whose three fields start as "antes".
    void SetUp() override
    {
        LibreriaDiviPol::SetUp();
        // A skip raised in the base SetUp only returns from that function; without this check the
        // steps below would run on an installation that was not prepared.
        if (IsSkipped())
            return;
        // The factory has to be replaced before Conectar, since that is when the connection
        // obtains its server.
        RegisterAppServerFactory([](const TAppServerAddress& pDireccion) -> std::unique_ptr<IAppServer> {
            return std::make_unique<ServidorObservado>(CreateLocalAppServer(pDireccion));
        });
        std::string lStRazon;
        ASSERT_TRUE(m_instalacion.Conectar(m_observada, lStRazon)) << lStRazon;
        m_destino.FieldDefs().Add(QStringLiteral("NOM_PAIS"), TFieldType::ftString, 40);
        m_destino.FieldDefs().Add(QStringLiteral("NOM_DPTO"), TFieldType::ftString, 30);
        m_destino.FieldDefs().Add(QStringLiteral("NOM_MPIO"), TFieldType::ftString, 30);
        m_destino.CreateDataSet();
        // The record is left in insert state and not posted, so a test can check that DiviPol
        // fills fields without ending the edit.
        m_destino.Append();
        // The "antes" mark tells a field that was never written from one that received an empty
        // name.
        for (const char* lStCampo : {"NOM_PAIS", "NOM_DPTO", "NOM_MPIO"})
            m_destino.FieldByName(QString::fromLatin1(lStCampo))->SetAsString(QStringLiteral("antes"));
    }
    // GoogleTest runs this after a skipped SetUp too. The factory outlives the test object, so the
    // plain local server is registered again for the tests that follow.
    void TearDown() override
    {
        m_observada.Close();
        RegisterLocalAppServer();
    }
    QString Campo(const char* pStCampo) { return m_destino.FieldByName(QString::fromLatin1(pStCampo))->AsString(); }

    SDCOMConnection m_observada;
    SClientDataSet m_destino;
};

// Codes 170, 47 and Null reach the server as 170, 47 and 0. The names that come back go into the
// listed fields by position: first name to NOM_PAIS, second to NOM_DPTO, third to NOM_MPIO.
TEST_P(LibreriaDiviPolServidor, NamesGoIntoTheFieldsAndNullTravelsAsZero)
{
    m_lib->DiviPol(&m_observada, &m_destino, {170, 47, Variant::Null()},
                   {QStringLiteral("NOM_PAIS"), QStringLiteral("NOM_DPTO"), QStringLiteral("NOM_MPIO")});
    const QVector<Variant> lVaEnviados = ServidorObservado::CodigosEnviados.items();
    ASSERT_EQ(lVaEnviados.size(), 3);
    EXPECT_EQ(lVaEnviados[0].toInt(), 170);
    EXPECT_EQ(lVaEnviados[1].toInt(), 47);
    // The kind is checked before the value, because a zero from toInt alone would not prove that a
    // number was sent.
    EXPECT_FALSE(lVaEnviados[2].isNull());
    EXPECT_TRUE(lVaEnviados[2].isNumeric());
    EXPECT_EQ(lVaEnviados[2].toInt(), 0);
    EXPECT_EQ(Campo("NOM_PAIS"), QStringLiteral("COLOMBIA"));
    EXPECT_EQ(Campo("NOM_DPTO"), QStringLiteral("MAGDALENA"));
    // Code 0 gives an empty name, and it replaces "antes": the field is written, not passed over.
    EXPECT_EQ(Campo("NOM_MPIO"), QString());
    // The record is still being inserted, so posting or cancelling it stays with the caller.
    EXPECT_EQ(m_destino.State(), dsInsert);
}

// Department 9 is unknown while country 170 exists, yet neither field changes: a failed call
// leaves the record as it was, with no partial names. The exception carries the server's text
// alone, without a prefix.
TEST_P(LibreriaDiviPolServidor, ServerFailureRaisesItsTextAndWritesNoField)
{
    try {
        m_lib->DiviPol(&m_observada, &m_destino, {170, 9}, {QStringLiteral("NOM_PAIS"), QStringLiteral("NOM_DPTO")});
        FAIL() << "no error raised";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No existe el departamento con código 9"));
    }
    EXPECT_EQ(Campo("NOM_PAIS"), QStringLiteral("antes"));
    EXPECT_EQ(Campo("NOM_DPTO"), QStringLiteral("antes"));
}

// ---------------------------------------------------------------- clean-up

class LibreriaLimpieza : public LibreriaDiviPol {
protected:
    // Table and session column are put into the statement as text because SQL parameters cannot
    // stand for identifiers; the four values travel as parameters. The session column varies by
    // table: RMT_LOGP in the logs, RMT_IPRO in the process register.
    void Fila(const char* pStTabla, const char* pStSesion, int pInEmpresa, int pInSesion, const char* pStUsuario,
              const char* pStPrograma)
    {
        m_instalacion.Base()->Execute(
            QStringLiteral("INSERT INTO %1 (COD_EMPR, %2, COD_USUA, COD_PROG) VALUES (:E, :S, :U, :P)")
                .arg(QString::fromLatin1(pStTabla), QString::fromLatin1(pStSesion)),
            {pInEmpresa, pInSesion, QString::fromLatin1(pStUsuario), QString::fromLatin1(pStPrograma)});
    }
    // The session 77 rows of ADMIN for VNmTolva in every letter case and with
    // trailing blanks, and rows of other sessions, companies, users and programs.
    void FilasDeLog(const char* pStTabla, const char* pStSesion)
    {
        // This is the row a clean-up for company 1, session 77 must remove. The other four each
        // differ from it in one key, so a condition dropped from the delete would leave fewer than
        // four rows.
        Fila(pStTabla, pStSesion, 1, 77, "admin  ", "VNMTOLVA");
        Fila(pStTabla, pStSesion, 1, 78, "ADMIN", "VNmTolva");
        Fila(pStTabla, pStSesion, 2, 77, "ADMIN", "VNmTolva");
        Fila(pStTabla, pStSesion, 1, 77, "MGOMEZ", "VNmTolva");
        Fila(pStTabla, pStSesion, 1, 77, "ADMIN", "VBiEmple");
    }
};

TEST_P(LibreriaLimpieza, LimpiarLogErroresMatchesWhateverTheCaseAndBlanks)
{
    FilasDeLog("GN_DLOGE", "RMT_LOGP");
    // A second match, written in another letter case and with more blanks. GN_DLOGE thus goes from
    // 6 rows to 4, and GN_LOGPR from 5 to 4.
    Fila("GN_DLOGE", "RMT_LOGP", 1, 77, "Admin   ", "VnmTolva");
    FilasDeLog("GN_LOGPR", "RMT_LOGP");
    // The arguments have stray blanks and odd letter case as well, so both sides of the comparison
    // must be evened out.
    m_lib->LimpiarLogErrores(&m_instalacion.Conexion, 1, 77, QStringLiteral(" Admin "), QStringLiteral("vnmtolva  "));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM GN_DLOGE")), 4);
    // The count of 4 does not say which rows went. This leaves out the two neighbours that share
    // company and session, so zero means both matching rows are gone.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM GN_DLOGE WHERE RMT_LOGP = 77 AND COD_EMPR = 1"
                                    " AND COD_PROG <> 'VBiEmple' AND COD_USUA <> 'MGOMEZ'")),
              0);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM GN_LOGPR")), 4);
}

// Unlike the log clean-up, blanks count here. Of 4 rows, "ADMIN" removes the one stored as "Admin"
// and leaves 3; "ADMIN " then removes the one stored with a trailing blank and leaves 2.
TEST_P(LibreriaLimpieza, LimpiarRegistroProcIgnoresOnlyTheCase)
{
    Fila("GN_RGPRO", "RMT_IPRO", 1, 77, "Admin", "vnmtolva");
    Fila("GN_RGPRO", "RMT_IPRO", 1, 77, "ADMIN ", "VNmTolva");
    Fila("GN_RGPRO", "RMT_IPRO", 1, 78, "ADMIN", "VNmTolva");
    Fila("GN_RGPRO", "RMT_IPRO", 2, 77, "ADMIN", "VNmTolva");
    m_lib->LimpiarRegistroProc(&m_instalacion.Conexion, 1, 77, QStringLiteral("ADMIN"), QStringLiteral("VNmTolva"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM GN_RGPRO")), 3);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM GN_RGPRO WHERE COD_USUA = 'Admin'")), 0);

    m_lib->LimpiarRegistroProc(&m_instalacion.Conexion, 1, 77, QStringLiteral("ADMIN "), QStringLiteral("VNmTolva"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM GN_RGPRO")), 2);
    // The session 78 row is stored as "ADMIN" without the blank, so this call matches nothing. It
    // also raises no error: deleting zero rows is a normal result.
    m_lib->LimpiarRegistroProc(&m_instalacion.Conexion, 1, 78, QStringLiteral("ADMIN "), QStringLiteral("VNmTolva"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM GN_RGPRO")), 2);
}

// tablaQueFalta is both the table put out of reach and the name the server's text must mention. A
// null tablaQueQueda means there is no second table to check.
struct CasoFalla {
    const char* caso;
    const char* tablaQueFalta;
    const char* prefijo;
    const char* tablaQueQueda;   // its rows stay: the statement for it was not sent
};

TEST_P(LibreriaLimpieza, AFailedDeleteRaisesWithTheServersText)
{
    // LimpiarLogErrores deletes the detail before the header. When GN_DLOGE fails, GN_LOGPR keeps
    // its 5 rows; when GN_LOGPR fails, the detail delete has already been sent, so no untouched
    // table is expected.
    const CasoFalla casos[] = {
        {"detail", "GN_DLOGE", "Error al Borrar el Detalle del Log de Errores: ", "GN_LOGPR"},
        {"header", "GN_LOGPR", "Error al Borrar el Log de Errores: ", nullptr},
        {"process register", "GN_RGPRO", "Error al Borrar el Registro del Proceso: ", nullptr},
    };
    for (const CasoFalla& c : casos) {
        SCOPED_TRACE(c.caso);
        // The rows are loaded while both tables still have their names, since the inserts need
        // them.
        FilasDeLog("GN_DLOGE", "RMT_LOGP");
        FilasDeLog("GN_LOGPR", "RMT_LOGP");
        // Renaming makes the delete fail inside the database itself. Both places of %1 are filled,
        // so GN_DLOGE becomes GN_DLOGE_APARTE.
        m_instalacion.Base()->Execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1_APARTE").arg(c.tablaQueFalta));
        try {
            if (QString::fromLatin1(c.tablaQueFalta) == QLatin1String("GN_RGPRO"))
                m_lib->LimpiarRegistroProc(&m_instalacion.Conexion, 1, 77, QStringLiteral("ADMIN"),
                                           QStringLiteral("VNmTolva"));
            else
                m_lib->LimpiarLogErrores(&m_instalacion.Conexion, 1, 77, QStringLiteral("ADMIN"),
                                         QStringLiteral("VNmTolva"));
            // ADD_FAILURE lets the case go on, where FAIL would return and leave the table
            // renamed.
            ADD_FAILURE() << "no error raised";
        } catch (const Exception& e) {
            const QString lStPrefijo = QString::fromUtf8(c.prefijo);
            EXPECT_TRUE(e.Message().startsWith(lStPrefijo)) << e.Message().toStdString();
            // The search begins after the prefix, so the table name must come from the server's
            // part of the message. Letter case is ignored because PostgreSQL folds unquoted names
            // to lower case.
            EXPECT_TRUE(e.Message().mid(lStPrefijo.size()).contains(QString::fromLatin1(c.tablaQueFalta),
                                                                    Qt::CaseInsensitive))
                << e.Message().toStdString();
        }
        if (c.tablaQueQueda)
            EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.tablaQueQueda)), 5);
        // The table gets its name back and both logs are emptied, so the next case starts again
        // from exactly 5 rows in each.
        m_instalacion.Base()->Execute(QStringLiteral("ALTER TABLE %1_APARTE RENAME TO %1").arg(c.tablaQueFalta));
        m_instalacion.Base()->Execute(QStringLiteral("DELETE FROM GN_DLOGE"));
        m_instalacion.Base()->Execute(QStringLiteral("DELETE FROM GN_LOGPR"));
    }
}

// ---------------------------------------------------- settings and connection

TEST_P(LibreriaDiviPol, VersionMSSQLReadsTheTextsIni)
{
    // 65 is the answer whenever no usable number is found. 70000 does not fit in int16_t, whose
    // top is 32767; cutting it to 16 bits would give 4464, so the range has to be checked before
    // the conversion. Section and key are matched in any letter case.
    const struct { const char* caso; const char* contenido; int16_t version; } casos[] = {
        {"no ini file", nullptr, 65},
        {"no VERSION section", "[GRILLA]\r\nMSSQL=80\r\n", 65},
        {"a number", "[VERSION]\r\nMSSQL=2019\r\n", 2019},
        {"blanks around it", "[version]\r\nmssql = 80 \r\n", 80},
        {"not a number", "[VERSION]\r\nMSSQL=SQL2019\r\n", 65},
        {"empty", "[VERSION]\r\nMSSQL=\r\n", 65},
        {"beyond 16 bits", "[VERSION]\r\nMSSQL=70000\r\n", 65},
    };
    const QString lStIni = m_instalacion.Suite() + QStringLiteral("/Version/Textos.ini");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Removing the file first makes the first case truly run without one and keeps a previous
        // case's text out of the next.
        QFile::remove(lStIni);
        if (c.contenido) {
            // The file object lives in this block so that it is closed, and its text written out,
            // before VersionMSSQL reads it.
            QFile lArchivo(lStIni);
            ASSERT_TRUE(lArchivo.open(QIODevice::WriteOnly));
            lArchivo.write(c.contenido);
        }
        // One library object serves all the cases, so the setting must be read at each call and
        // not kept from the first.
        EXPECT_EQ(m_lib->VersionMSSQL(), c.version);
    }
}

// The library's own connection starts closed and has the login prompt off, so Open has to succeed
// on the stored settings without asking for anything.
TEST_P(LibreriaDiviPol, DBGnLibreConnectsWithTheInstallationsSettings)
{
    EXPECT_FALSE(m_lib->DBGnLibre->Connected());
    EXPECT_FALSE(m_lib->DBGnLibre->LoginPrompt);
    m_lib->DBGnLibre->Open();
    SQuery lQry;
    lQry.Connection = m_lib->DBGnLibre;
    lQry.SQL().Add(QStringLiteral("SELECT nom_pais FROM gn_paise WHERE cod_pais = :P"));
    lQry.ParamByName(QStringLiteral("P"))->SetAsInteger(170);
    lQry.Open();
    EXPECT_EQ(lQry.FieldByName(QStringLiteral("nom_pais"))->AsString(), QStringLiteral("COLOMBIA"));
    // How PostgreSQL reads a slashed date depends on the session's date style. The text must be
    // taken day first, as 5 March 2026; month first would make it 3 May.
    if (GetParam() == Motor::PostgreSQL) {
        lQry.Close();
        lQry.SQL().Clear();
        lQry.SQL().Add(QStringLiteral("SELECT CAST('05/03/2026' AS DATE) AS FECHA"));
        lQry.Open();
        EXPECT_EQ(lQry.FieldByName(QStringLiteral("FECHA"))->AsDateTime(), EncodeDate(2026, 3, 5));
    }
}

TEST_P(LibreriaDiviPol, DBGnLibreTakesNoPasswordFromTheIni)
{
    TIniFile lIni(m_instalacion.Suite() + QStringLiteral("/Version/Conexion.ini"));
    lIni.WriteString(QStringLiteral("DBGnLibre"), QStringLiteral("Password"), QStringLiteral("en-claro"));
    // Built after the ini entry is written, so this library had the entry within reach when it set
    // up its parameters.
    TDtmGnLibre lLib;
    EXPECT_EQ(lLib.DBGnLibre->Params.IndexOfName(QStringLiteral("Password")), -1);
    // The whole parameter text is searched as well, in case the value came in under another name.
    EXPECT_FALSE(lLib.DBGnLibre->Params.Text().contains(QStringLiteral("en-claro")));
}

TEST(LibreriaSinConexion, DBGnLibreWithoutSettingsRefusesToConnect)
{
    QTemporaryDir lSuite;
    // The variable is set before the library is constructed, and points to an empty folder, so no
    // connection settings can be found there. Open must then raise EDatabaseError and leave the
    // connection closed.
    entorno_prueba::ScopedEnv lHome("VARNEL_HOME", lSuite.path().toUtf8());
    TDtmGnLibre lLib;
    EXPECT_THROW(lLib.DBGnLibre->Open(), EDatabaseError);
    EXPECT_FALSE(lLib.DBGnLibre->Connected());
}

const auto kMotores = ::testing::Values(Motor::SQLite, Motor::PostgreSQL);
// Puts the engine's name in the test name in place of a bare index.
const auto kNombre = [](const auto& pInfo) { return instalacion_prueba::NombreMotor(pInfo.param); };
INSTANTIATE_TEST_SUITE_P(Motores, LibreriaDiviPol, kMotores, kNombre);
INSTANTIATE_TEST_SUITE_P(Motores, LibreriaDiviPolServidor, kMotores, kNombre);
INSTANTIATE_TEST_SUITE_P(Motores, LibreriaLimpieza, kMotores, kNombre);

} // namespace
