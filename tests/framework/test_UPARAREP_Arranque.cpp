/*
 * Drives the start-up of a form, TFrmPrueba, from the globals a host would leave at load to the
 * session that an accepted login leaves behind. A test sets those globals with GlobalesDeCarga,
 * shows the form, and then looks at the message boxes caught in m_cajas, the errors from
 * ErroresMostrados, the company combo and the globals rewritten by the login. The globals have to
 * be in place before show(), because that is what runs the start-up. Most tests use the local
 * server on the demo database; one puts a server with fixed replies in its place and another uses
 * a PostgreSQL cluster. A few call a single step of the start-up directly, without showing the
 * form.
 */
#include "test_UPARAREP_Entorno.h"

#include "../platform/host/VOpParams.h"
#include "DbConnection.h"
#include "DemoDatabase.h"
#include "Registry.h"
#include "VNmTolvaDmr.h"
#include "VlCmbCodigo.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QUrl>
#include <memory>

namespace {

const QString kSinEmpresas =
    QStringLiteral("El Usuario \"PTORRES\" no tiene permisos para la(s) empresa(s) del sistema.");
const QString kSinPermiso = QStringLiteral("El usuario No Tiene Permisos Para Acceder Al programa");
const QString kSinMenu = QStringLiteral(
    "No ha ejecutado el programa a través del Menú VARNEL o el tiempo de sesión ha sido superado.");

// Writes both hand-off places each time, even with an empty text, so that nothing left by an
// earlier case can let a later one in. The ASSERT lines leave only this helper, not the test that
// calls it.
void DejarEntregaLanzamiento(const QString& pStLibreria, const QString& pStRegistro)
{
    // The QLibrary object goes away at the end of the function but the library stays loaded, so
    // the value set here is still there when the form asks for it in the same process.
    QLibrary lParams(QStringLiteral("VOpParams"));
    auto lSet = reinterpret_cast<TSetParams>(lParams.resolve("SetParams"));
    ASSERT_TRUE(lSet);
    lSet(reinterpret_cast<const char16_t*>(pStLibreria.utf16()));
    TRegistry lRegistro;
    ASSERT_TRUE(lRegistro.OpenKey(QStringLiteral("CoSymUndoAsq"), true));
    lRegistro.WriteString(QStringLiteral("CusVerK"), pStRegistro);
}

QString EntregaEnLibreria()
{
    QLibrary lParams(QStringLiteral("VOpParams"));
    auto lGet = reinterpret_cast<TGetParams>(lParams.resolve("GetParams"));
    std::u16string lBuffer(256, u'\0');
    const int32_t lInLargo = lGet ? lGet(lBuffer.data(), int32_t(lBuffer.size())) : -1;
    // The reported length is capped at 255, so the text taken can never run past the 256-character
    // buffer.
    return QString::fromUtf16(lBuffer.data(), std::min<int32_t>(lInLargo, 255));
}

QString EntregaEnRegistro()
{
    TRegistry lRegistro;
    // The marker tells a missing key from an empty value. The tests expect an empty text, so
    // consuming the hand-off must blank the value and leave the key in place.
    return lRegistro.OpenKey(QStringLiteral("CoSymUndoAsq"), false) ? lRegistro.ReadString(QStringLiteral("CusVerK"))
                                                                   : QStringLiteral("<sin clave>");
}

class Arranque : public TEntornoForma {};

// What the user sees on each path of the start-up, and where it stops.
TEST_F(Arranque, EachLoginPath)
{
    // One row per way through the login. empresaTipo is the company followed by the letter of the
    // user type, so "2C" is company 2 with type C. The three rows for DMORA differ only in where
    // the launch hand-off is left: with none the login is refused, and either place alone is
    // enough.
    const struct {
        const char* caso;
        QString usuario, clave, empresaTipo, entregaLibreria, entregaRegistro;
        QStringList cajas;        // message boxes, in order
        QString error;            // the error display's message, empty for none
        // Empty means that no error may be displayed at all. When a kind is given and error is
        // empty, as in the last row, only the kind and the title are compared.
        QString tipoError;
        // Counts the requests to end the program. Not every refusal makes one: a blocked user and
        // a forbidden program do, while a user without companies only gets the message box.
        int terminaciones;
        int empresas;             // entries of the company combo
        QString empresa;          // gStEmpresa at the end
        bool conectado;
    } casos[] = {
        {"administrador", "ADMIN", kClaveDemo, "1A", "", "", {}, "", "", 0, 3, "1", true},
        {"tipo C con permiso", "MGOMEZ", kClaveDemo, "2C", "", "", {}, "", "", 0, 2, "2", true},
        {"director", "JPEREZ", kClaveDemo, "1D", "", "", {}, "", "", 0, 1, "1", true},
        {"clave errada", "ADMIN", "otra", "1A", "", "", {},
         "Error al iniciar sesión: Usuario o contraseña incorrectos", "X", 0, 0, "1", true},
        {"sin entrega de lanzamiento", "DMORA", kClaveDemo, "1C", "", "", {}, kSinMenu, "X", 0, 0, "1", true},
        {"entrega en la librería", "DMORA", kClaveDemo, "1C", "VNmTolva;DMORA", "", {}, "", "", 0, 1, "1", true},
        {"entrega en el registro", "DMORA", kClaveDemo, "1C", "", "VNmTolva;DMORA", {}, "", "", 0, 1, "1", true},
        {"bloqueado", "CRIOS", kClaveDemo, "1C", "", "",
         {"Varnel\rUsuario bloqueado por el administrador. Comuníquese con la Unidad de Informática."}, "", "", 1,
         0, "1", true},
        {"programa no permitido", "AVARGAS", kClaveDemo, "1C", "", "", {kSinPermiso}, "", "", 1, 1, "1", true},
        {"sin empresas", "PTORRES", kClaveDemo, "1C", "", "", {kSinEmpresas}, "", "", 0, 0, "1", true},
        {"sin usuario", "", kClaveDemo, "1C", "", "", {},
         "Error al iniciar sesión: Usuario o contraseña incorrectos", "X", 0, 0, "1", true},
        {"sin tipo de usuario", "ADMIN", kClaveDemo, "1X", "", "", {"Tipo de Usuario Invalido."}, "", "", 0, 0, "",
         false},
        {"sin cadena de permisos", "ADMIN", kClaveDemo, "", "", "", {}, "", "C", 0, 0, "", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        GlobalesDeCarga(c.usuario, c.clave, c.empresaTipo);
        DejarEntregaLanzamiento(c.entregaLibreria, c.entregaRegistro);
        // The boxes and the error file pile up across forms, so both are emptied for each case;
        // otherwise the exact comparisons below would see those of the rows before.
        m_cajas.clear();
        QFile::remove(m_logErrores);
        auto lForma = std::make_unique<TFrmPrueba>();
        lForma->show();
        lForma->RethrowShowError();

        EXPECT_EQ(TextosDeCajas(), c.cajas);
        const QList<QJsonObject> lErrores = ErroresMostrados();
        if (c.tipoError.isEmpty()) {
            EXPECT_TRUE(lErrores.isEmpty());
        } else {
            ASSERT_EQ(lErrores.size(), 1);
            EXPECT_EQ(lErrores[0]["kind"].toString(), c.tipoError);
            if (!c.error.isEmpty()) {
                EXPECT_EQ(lErrores[0]["message"].toString(), c.error);
            }
            EXPECT_EQ(lErrores[0]["title"].toString(), QStringLiteral("Formas de Prueba"));
        }
        EXPECT_EQ(lForma->m_terminaciones, c.terminaciones);
        EXPECT_EQ(lForma->cmbEmpresa->count(), c.empresas);
        EXPECT_EQ(gStEmpresa, c.empresa);
        // Being connected does not mean being logged in: a wrong password leaves the connection
        // open with an empty combo. Only an invalid user type stops before connecting.
        EXPECT_EQ(lForma->DCOMCnction->Connected(), c.conectado);
        // Both hand-off values are consumed once the login has answered.
        if (c.conectado && !c.empresaTipo.isEmpty()) {
            // Two rows skip this check: "sin tipo de usuario", which never connects, and "sin
            // cadena de permisos", whose empresaTipo is empty. A refused login does consume the
            // values, as with "clave errada".
            EXPECT_EQ(EntregaEnLibreria(), QString());
            EXPECT_EQ(EntregaEnRegistro(), QString());
        }
    }
}

TEST_F(Arranque, AcceptedLoginLeavesTheSession)
{
    GlobalesDeCarga(QStringLiteral("ADMIN"), kClaveDemo, QStringLiteral("1A"));
    gStFechaCliente = QStringLiteral("05/01/2026");
    // Begins from the opposite of what is expected, a plain cursor under crAyuda and a wait cursor
    // over the whole application, so the checks below pass only if the start-up changed both.
    Screen->SetCursors(crAyuda, QCursor());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TFrmPrueba lForma;
    lForma.show();
    ASSERT_TRUE(m_cajas.isEmpty());
    ASSERT_TRUE(ErroresMostrados().isEmpty()) << Mostrados();
    // The help cursor waits in its slot; the screen shows the default one.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const QCursor lAyuda = Screen->Cursors(5);
    EXPECT_EQ(lAyuda.shape(), Qt::BitmapCursor);
    EXPECT_FALSE(lAyuda.pixmap().isNull());
    EXPECT_EQ(lAyuda.pixmap().toImage(), CursorRecurso(QStringLiteral("AYUDA")).pixmap().toImage());
    EXPECT_EQ(Screen->Cursors(4).shape(), Qt::ArrowCursor);

    EXPECT_EQ(Application->Title(), QStringLiteral("Formas de Prueba"));
    EXPECT_EQ(gStUsuarioActivo, QStringLiteral("ADMIN"));
    EXPECT_EQ(gStClaveActiva, QString::fromLatin1(kClaveDemo));
    EXPECT_EQ(gStTipoUsuario, QStringLiteral("A"));
    // The position counts from 1: in "1A" the letter is the second character, and what stands
    // before it is the initial company, "1".
    EXPECT_EQ(gSmPosTipo, 2);
    EXPECT_EQ(gStEmpresaInicial, QStringLiteral("1"));
    EXPECT_TRUE(gBoAdministrador);
    EXPECT_EQ(gStMotor, QStringLiteral("SQLITE"));
    // The login replaces the "1A" given at load with the server's longer string, where five flags
    // follow the type letter. ValidarPermisoPrograma works on this longer form.
    EXPECT_EQ(gStEmpresaTipo, QStringLiteral("1ASSSSS"));
    EXPECT_GT(gInSesion, 0);
    EXPECT_EQ(Application->Tag(), 1);
    EXPECT_EQ(lForma.cmbEmpresa->currentIndex(), 0);
    EXPECT_EQ(lForma.cmbEmpresa->Codigos.CommaText(), QStringLiteral("1,2,3"));
    EXPECT_EQ(lForma.cmbEmpresa->itemText(1), QStringLiteral("INSTITUTO DE VIVIENDA DE TUNJA"));
    EXPECT_EQ(lForma.dbtEmpresa->text(), QStringLiteral("DEO"));
    EXPECT_EQ(lForma.pnlPrograma->text(), QStringLiteral("VNmTolva"));
    EXPECT_EQ(lForma.pnlUsuario->text(), gStUsuarioWindows + QStringLiteral(":ADMIN"));
    EXPECT_FALSE(gStUsuarioWindows.isEmpty());
    EXPECT_EQ(lForma.gSmCantHilos, 1);
    EXPECT_FALSE(lForma.TrazaActiva());
    EXPECT_EQ(lForma.gStSvrVersion, QStringLiteral("1.0.0"));
    EXPECT_EQ(lForma.InfoBde->text(), QStringLiteral("    Motor :SQLITE  Base : ") + gStBaseDatos
                                          + QStringLiteral("  Servidor : ") + gStServidorBD
                                          + QStringLiteral("     Protocolo: DCOM"));
    // The panel's colour tells the engine: purple for SQLite here, blue for MSSQL and green for
    // PostgreSQL in the tests further down.
    EXPECT_EQ(lForma.pnlMotor->palette().color(QPalette::Window), QColor(128, 0, 128));
    EXPECT_EQ(lForma.DBQbe1->FormatoFecha, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(gStFechaCliente, QStringLiteral("05/01/2026"));
    EXPECT_EQ(lForma.DBQbe1->Empresa, QStringLiteral("1"));
    // The first company change leaves the selection empty until the user chooses.
    EXPECT_TRUE(lForma.QryPrueba->Active());
    EXPECT_EQ(lForma.QryPrueba->RecordCount(), 0);
    // The local server is an object in this same process, so the cast reaches its session and
    // shows what the login recorded on that side.
    auto lServidor = dynamic_cast<TVNmTolvaDmr*>(lForma.DCOMCnction->AppServer());
    ASSERT_TRUE(lServidor);
    EXPECT_EQ(lServidor->Session().program, QStringLiteral("VNmTolva"));
    EXPECT_EQ(lServidor->Session().sessionId, gInSesion);
    EXPECT_EQ(lServidor->Session().company, 1);

    // A second show runs the whole start-up again, with its two menu items.
    const int lInItems = lForma.Exportar1->actions().size();
    // The form is hidden first because show() on a visible form would not trigger the start-up
    // again.
    lForma.hide();
    lForma.show();
    EXPECT_EQ(lForma.Exportar1->actions().size(), lInItems + 2);
    // Unlike the menu, which grows by two items, the combo is filled anew: still three companies
    // after two start-ups.
    EXPECT_EQ(lForma.cmbEmpresa->count(), 3);
    EXPECT_TRUE(m_cajas.isEmpty());
}

TEST_F(Arranque, NetModeAsksTheServerForItsIdentity)
{
    GlobalesDeCarga(QStringLiteral("JPEREZ"), kClaveDemo, QStringLiteral("1D"));
    gStProtocolo = QStringLiteral("NET");
    // No server is named before the start-up, so the comparisons below are made against whatever
    // gStServidor holds once it has finished.
    gStServidor.clear();
    TFrmPrueba lForma;
    lForma.show();
    EXPECT_TRUE(m_cajas.isEmpty());
    EXPECT_TRUE(ErroresMostrados().isEmpty()) << Mostrados();
    EXPECT_EQ(lForma.DCOMCnction->ComputerName, gStServidor);
    // In NET mode the connection must carry the globals ending in Net, together with the public
    // token.
    EXPECT_EQ(lForma.DCOMCnction->SetServerGUID, gStServerGUIDNet);
    EXPECT_EQ(lForma.DCOMCnction->SetServerName, gStServerNameNet);
    EXPECT_EQ(lForma.DCOMCnction->TokenPublico, gStTokenPublico);
    auto lServidor = dynamic_cast<TVNmTolvaDmr*>(lForma.DCOMCnction->AppServer());
    ASSERT_TRUE(lServidor);
    EXPECT_EQ(lServidor->Session().protocol, QStringLiteral("NET"));
    EXPECT_EQ(lServidor->Session().computer, gStServidor);
    EXPECT_TRUE(lForma.InfoBde->text().endsWith(QStringLiteral("     Protocolo: NET")));
}

// The server the user names is the one worked on, in either protocol: one
// that cannot be reached stops the start-up with its message instead of
// opening the local database.
TEST_F(Arranque, TheNamedServerIsUsedInEveryProtocol)
{
    for (const char* lStProtocolo : {"DCOM", "NET"}) {
        SCOPED_TRACE(lStProtocolo);
        // Each protocol must add exactly one error, so the one left by the round before is
        // removed.
        QFile::remove(m_logErrores);
        GlobalesDeCarga(QStringLiteral("JPEREZ"), kClaveDemo, QStringLiteral("1D"));
        gStProtocolo = QString::fromLatin1(lStProtocolo);
        // A loopback port where no server is expected: the connection is refused at once, and the
        // timeout keeps a silent one from holding up the run for more than five seconds.
        gStServidor = QStringLiteral("postgresql://127.0.0.1:1/sin_servidor?connect_timeout=5");
        TFrmPrueba lForma;
        lForma.show();
        EXPECT_EQ(lForma.DCOMCnction->ComputerName, gStServidor);
        ASSERT_EQ(ErroresMostrados().size(), 1) << Mostrados();
        // The wording is left open because only the presence of a message matters here.
        EXPECT_FALSE(ErroresMostrados()[0]["message"].toString().isEmpty());
        EXPECT_EQ(lForma.cmbEmpresa->count(), 0) << "no session on another database";
    }
}

// Permission strings of the host and of the server.
TEST_F(Arranque, PermissionStrings)
{
    // Each row goes through two steps: the host's string gives the position of the type letter,
    // and that same position is then used on the server's string. In "1CNNNNS" the letter is at 2
    // and the fifth flag at 7 is S, so the program is allowed; "1CSSS" ends at 5 and is refused.
    // For types A and D the flags do not count.
    const struct {
        const char* caso;
        QString anfitrion, servidor;
        // Position of the type letter counted from 1, and 0 for a string without one, where
        // reading it must raise. The last C wins over an earlier D: "1DCSS" gives position 3 and
        // company "1D".
        int posicion;
        QString empresa, tipo;
        bool administrador, permitido;
    } casos[] = {
        {"dos dígitos y A sin banderas", "12A", "12A", 3, "12", "A", true, true},
        {"un dígito, C y quinta bandera S", "1C", "1CNNNNS", 2, "1", "C", false, true},
        {"C cuya cadena termina antes", "1C", "1CSSS", 2, "1", "C", false, false},
        {"bandera en minúscula", "1C", "1CNNNNs", 2, "1", "C", false, false},
        {"director", "1D", "1DNNNNN", 2, "1", "D", false, true},
        {"C detrás de la D gana", "1DCSS", "1DCSSSSS", 3, "1D", "C", false, true},
        {"la posición del anfitrión en la cadena del servidor", "1C", "12CSSSSS", 2, "1", "C", false, false},
        {"tipo en minúscula", "1a", "1a", 0, "", "", false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        GlobalesDeCarga(QStringLiteral("ADMIN"), kClaveDemo, c.anfitrion);
        m_cajas.clear();
        TFrmPrueba lForma;
        try {
            lForma.LeerParametrosSesion();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Tipo de Usuario Invalido"));
            // Only the row with position 0 may end here; an exception in any other row fails on
            // this line. The raw message has no final period, though the box in EachLoginPath
            // shows one.
            EXPECT_EQ(c.posicion, 0);
            continue;
        }
        EXPECT_EQ(gSmPosTipo, c.posicion);
        EXPECT_EQ(gStEmpresa, c.empresa);
        EXPECT_EQ(gStTipoUsuario, c.tipo);
        // Stands in for the login, which would put the server's string here. With "12CSSSSS" and
        // position 2 the character found is "2", not a type letter, so access is refused even
        // though the flags are all S.
        gStEmpresaTipo = c.servidor;
        lForma.ValidarPermisoPrograma();
        EXPECT_EQ(gBoAdministrador, c.administrador);
        EXPECT_EQ(lForma.m_terminaciones, c.permitido ? 0 : 1);
        EXPECT_EQ(TextosDeCajas(), c.permitido ? QStringList() : QStringList{kSinPermiso});
    }
}

TEST_F(Arranque, AccessCheck)
{
    // The missing user is checked before the block: with both present, the box is the one about
    // the user. The values of tipo and titulo in the last row are never compared, since the loop
    // moves on when no box is expected.
    const struct {
        const char* caso;
        QString usuario;
        bool bloqueado;
        QString caja, titulo;
        TMsgDlgType tipo;
        bool resultado;
    } casos[] = {
        {"sin usuario", "", false, "Varnel\rNo Existe Usuario de Conexión a Varnel!!", "Formas de Prueba", mtError,
         false},
        {"sin usuario y bloqueado", "", true, "Varnel\rNo Existe Usuario de Conexión a Varnel!!", "Formas de Prueba",
         mtError, false},
        {"bloqueado", "CRIOS", true, "Varnel\rCuenta suspendida", "Título propio", mtError, false},
        {"habilitado", "MGOMEZ", false, "", "", mtCustom, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        m_cajas.clear();
        TFrmPrueba lForma;
        // The two titles are made different to tell which one each box takes: the application's
        // when there is no user, and that of NotasVarnel when the user is blocked.
        Application->SetTitle(QStringLiteral("Formas de Prueba"));
        lForma.NotasVarnel->TituloForma = QStringLiteral("Título propio");
        // Set after the form is built and without showing it, so no login runs and only the check
        // itself is tested.
        gStUsuarioActivo = c.usuario;
        EXPECT_EQ(lForma.ValidarAccesoSesion(QStringLiteral("Cuenta suspendida"), c.bloqueado, true), c.resultado);
        if (c.caja.isEmpty()) {
            EXPECT_TRUE(m_cajas.isEmpty());
            continue;
        }
        ASSERT_EQ(m_cajas.size(), 1);
        EXPECT_EQ(m_cajas[0].texto, c.caja);
        EXPECT_EQ(m_cajas[0].titulo, c.titulo);
        EXPECT_EQ(m_cajas[0].tipo, c.tipo);
    }
}

// Replies the local server never gives, from a server that answers the login
// as told and serves the company row from the demo database.
class ServidorRespuestaFija : public IAppServer {
public:
    explicit ServidorRespuestaFija(QVector<Variant> pRespuesta)
        : m_respuesta(std::move(pRespuesta)), m_local(CreateLocalAppServer({}))
    {
    }
    // Passes everything to the local server except the answer to the login. The arguments of
    // ProgramLogin are, in order, the request, the reply and the error.
    Variant Invoke(const QString& method, const QVector<Variant*>& args) override
    {
        if (method != QLatin1String("ProgramLogin"))
            return m_local->Invoke(method, args);
        Variant lVaSolicitud = *args[0], lVaRespuesta, lVaError;
        // The real login still runs, on copies, so that the local server has a session when
        // AS_GetRecords asks it for the company row. Its reply and its error are dropped, and the
        // caller gets the fixed reply instead.
        m_local->Call(method, {&lVaSolicitud, &lVaRespuesta, &lVaError});
        *args[1] = Variant(m_respuesta);
        return 0;
    }
    TDataPacket AS_GetRecords(const QString& provider, const QString& commandText,
                              const QVector<Variant>& params) override
    {
        return m_local->AS_GetRecords(provider, commandText, params);
    }
    void AS_ApplyUpdates(const QString& provider, const QString& commandText, const TDataPacket& delta) override
    {
        m_local->AS_ApplyUpdates(provider, commandText, delta);
    }

private:
    QVector<Variant> m_respuesta;
    std::unique_ptr<IAppServer> m_local;
};

// Builds the shortest reply the tests use, fourteen elements in a fixed order: the engine comes
// first, the comma-separated codes and names are eighth and ninth, and the session number 77 is
// thirteenth. Tests append the thread count and then the trace flag with <<, so nothing may be
// added to the end of this list.
QVector<Variant> RespuestaBase(const QString& pStCodigos, const QString& pStNombres)
{
    return {QStringLiteral("MSSQL"), QStringLiteral("VARNEL"), QStringLiteral("SRVBD"), QString(), false, false,
            true, pStCodigos, pStNombres, QStringLiteral("9.2"), QStringLiteral("01/12/2026"),
            QStringLiteral("1ASSSSS"), 77, QStringLiteral("dd/mm/yyyy")};
}

TEST_F(Arranque, ReplyShapes)
{
    const struct {
        const char* caso;
        QVector<Variant> respuesta;
        // What the form holds before the login. Without a fifteenth element a previous 4 stays 4
        // and a previous 0 becomes 1; a zero sent by the server also becomes 1. In the last row it
        // stays 0, because the start-up stops at the lack of companies.
        int hilosPrevios;
        bool trazaPrevia;
        int hilos;
        bool traza;
        QStringList cajas;
        // The combo follows the codes, not the names: codes "1,2" with the single name "UNO" give
        // two entries, the second with an empty text.
        QStringList nombres;
    } casos[] = {
        {"catorce elementos", RespuestaBase("1,2", "UNO,DOS"), 0, false, 1, false, {}, {"UNO", "DOS"}},
        {"catorce elementos, valores previos", RespuestaBase("1", "UNO"), 4, true, 4, true, {}, {"UNO"}},
        {"hilos cero", RespuestaBase("1", "UNO") << Variant::SmallInt(0), 0, false, 1, false, {}, {"UNO"}},
        {"hilos y traza", RespuestaBase("1", "UNO") << Variant::SmallInt(3) << true, 0, false, 3, true, {}, {"UNO"}},
        {"falta un nombre", RespuestaBase("1,2", "UNO"), 0, false, 1, false, {}, {"UNO", ""}},
        {"empresas sin códigos", RespuestaBase("", ""), 0, false, 0, false,
         {"El Usuario \"ADMIN\" no tiene permisos para la(s) empresa(s) del sistema."}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Registered before the form is shown, so that its connection gets the server with this
        // row's reply instead of the local one.
        RegisterAppServerFactory([&c](const TAppServerAddress&) {
            return std::make_unique<ServidorRespuestaFija>(c.respuesta);
        });
        GlobalesDeCarga(QStringLiteral("ADMIN"), kClaveDemo, QStringLiteral("1A"));
        m_cajas.clear();
        TFrmPrueba lForma;
        lForma.gSmCantHilos = int16_t(c.hilosPrevios);
        lForma.gBoTraza = c.trazaPrevia;
        lForma.show();
        EXPECT_TRUE(ErroresMostrados().isEmpty()) << Mostrados();
        EXPECT_EQ(TextosDeCajas(), c.cajas);
        EXPECT_EQ(lForma.gSmCantHilos, c.hilos);
        EXPECT_EQ(lForma.TrazaActiva(), c.traza);
        QStringList lNombres;
        for (int i = 0; i < lForma.cmbEmpresa->count(); ++i)
            lNombres << lForma.cmbEmpresa->itemText(i);
        EXPECT_EQ(lNombres, c.nombres);
        if (c.cajas.isEmpty()) {
            EXPECT_EQ(gInSesion, 77);
            EXPECT_EQ(gStMotor, QStringLiteral("MSSQL"));
            // An active trace takes over the panel: yellow is shown in place of the blue of MSSQL.
            EXPECT_EQ(lForma.pnlMotor->palette().color(QPalette::Window),
                      c.traza ? QColor(255, 255, 6) : QColor(0, 0, 255));
        }
    }
}

// The shared engine: a server computer given at load is a PostgreSQL server.
TEST_F(Arranque, OnPostgreSQL)
{
    const QString lStAdmin = qEnvironmentVariable("VNM_PG_URI");
    if (lStAdmin.isEmpty())
        GTEST_SKIP() << "VNM_PG_URI is not set: no PostgreSQL cluster for this run (scripts/test starts one)";
    // The process id in the name keeps runs going on at the same time on one cluster from dropping
    // each other's database.
    const QString lStBase = QStringLiteral("vnm_frm_%1").arg(QCoreApplication::applicationPid());
    auto lAdmin = TDbConnection::Open(lStAdmin);
    lAdmin->ExecuteScript(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(lStBase));
    // template0 is what lets PostgreSQL create a database in UTF8 whatever the encoding of the
    // cluster's default template.
    lAdmin->ExecuteScript(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(lStBase));
    QUrl lUrl(lStAdmin);
    lUrl.setPath(QLatin1Char('/') + lStBase);
    CreateDemoDatabase(*TDbConnection::Open(lUrl.toString()), QString::fromLatin1(kClaveDemo), QString());

    GlobalesDeCarga(QStringLiteral("MGOMEZ"), kClaveDemo, QStringLiteral("2C"));
    lUrl.setUserName(QString());  // as a desk gives it: each login is the user's own role
    gStServidor = lUrl.toString();
    {
        // The form lives in an inner block so that it is destroyed, along with its connection,
        // before the database is dropped below.
        TFrmPrueba lForma;
        lForma.show();
        EXPECT_TRUE(m_cajas.isEmpty());
        EXPECT_TRUE(ErroresMostrados().isEmpty()) << Mostrados();
        EXPECT_EQ(gStMotor, QStringLiteral("PG"));
        EXPECT_EQ(gStBaseDatos, lStBase);
        EXPECT_EQ(lForma.pnlMotor->palette().color(QPalette::Window), QColor(0, 128, 0));
        EXPECT_EQ(lForma.cmbEmpresa->count(), 2);
        EXPECT_EQ(Application->Tag(), 2);
        EXPECT_EQ(lForma.dbtEmpresa->text(), QStringLiteral("IVT"));
        EXPECT_EQ(lForma.m_terminaciones, 0);
    }
    lAdmin->ExecuteScript(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(lStBase));
}

TEST_F(Arranque, ClientDateTakesTheServersFormat)
{
    // A date is rewritten only if it can be read in the current format: 27/12/2026 turns into
    // 12/27/2026, while 31/02/2026, which is no real day, stays as it was along with empty text
    // and plain words. The format itself is changed in every case.
    const struct {
        QString fecha, formato, esperada;
    } casos[] = {
        {"27/12/2026", "mm/dd/yyyy", "12/27/2026"},
        {"05/01/2026", "yyyy-mm-dd", "2026-01-05"},
        {"no es fecha", "yyyy-mm-dd", "no es fecha"},
        {"31/02/2026", "mm/dd/yyyy", "31/02/2026"},
        {"", "mm/dd/yyyy", ""},
    };
    TFrmPrueba lForma;
    QWidget lOtraForma;
    // A query component on a form unrelated to TFrmPrueba, there to show that the new format
    // reaches the other open forms too.
    auto lOtroQbe = new TVLDBQbe(&lOtraForma);
    lOtraForma.show();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fecha.toStdString() + " " + c.formato.toStdString());
        // Each call leaves its own format here, so it is set back for every case; otherwise the
        // second date, 05/01/2026, would be read with the month first.
        FormatSettings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
        gStFechaCliente = c.fecha;
        lForma.AplicarFormatoFecha(c.formato);
        EXPECT_EQ(gStFechaCliente, c.esperada);
        EXPECT_EQ(FormatSettings.ShortDateFormat, c.formato);
        EXPECT_EQ(lForma.DBQbe1->FormatoFecha, c.formato);
        EXPECT_EQ(lOtroQbe->FormatoFecha, c.formato);
    }
}

} // namespace
