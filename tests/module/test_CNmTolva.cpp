// The module library as the host drives it: loaded by path, its entry points
// resolved by name, run against the demo database of a suite folder of its
// own. What the user sees is read from the message-box and error-display
// logs; the session globals are read from the library itself.
#include "Classes.h"
#include "Forms.h"
#include "VOpModule.h"
#include "VOpParams.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <stdexcept>

// Readable failures.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The same text goes into VNM_DEMO_PASSWORD and into the loads, so the wrong-password cases have
// only to pass another one.
const char kClave[] = "clave-demo-entrada";

// The suite folder, the session's runtime folder and the two logs, set
// before anything of the module runs.
class TEntorno : public ::testing::Environment {
public:
    // Googletest runs this before the first test. Modulo() loads the library on first use, inside
    // a test, so even code that runs while the library loads finds these variables set.
    void SetUp() override
    {
        qputenv("VARNEL_HOME", m_dir.filePath("suite").toUtf8());
        qputenv("VNM_DEMO_PASSWORD", kClave);
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
        QDir().mkpath(m_dir.filePath("runtime"));
        // A folder for XDG_RUNTIME_DIR must belong to the user and be open to nobody else (mode
        // 0700). mkpath leaves the mode to the umask, so it is set here.
        QFile::setPermissions(m_dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", m_dir.filePath("runtime").toUtf8());
        qputenv("VNM_MESSAGEBOX_LOG", Cajas().toUtf8());
        qputenv("VNM_VOPERROR_LOG", Errores().toUtf8());
    }
    static QString Cajas() { return Dir().filePath("cajas.jsonl"); }
    static QString Errores() { return Dir().filePath("errores.jsonl"); }

private:
    static QTemporaryDir& Dir() { return m_dir; }
    // One folder for the whole process, deleted with its contents at exit. Being static, it lets
    // tests ask for the log paths without holding the environment object.
    static inline QTemporaryDir m_dir;
};
// The variable exists so that the registration runs during static initialisation, before the tests
// start. Googletest owns the object and deletes it.
const auto* const gEntorno = ::testing::AddGlobalTestEnvironment(new TEntorno);

// One field of each line of a log, which is emptied.
QStringList Leer(const QString& pStArchivo, const char* pCampo)
{
    QFile lArchivo(pStArchivo);
    QStringList lValores;
    // A log that does not exist yet fails to open and gives an empty list, the same as no
    // messages. Splitting leaves an empty piece after the final line break, which is skipped.
    if (lArchivo.open(QIODevice::ReadOnly))
        for (const QByteArray& lLinea : lArchivo.readAll().split('\n'))
            if (!lLinea.isEmpty())
                lValores << QJsonDocument::fromJson(lLinea).object().value(pCampo).toString();
    // Reading consumes the log: the next call sees just what was written since this one. Tests
    // also call this function and ignore its result, to drop messages of earlier steps.
    QFile::remove(pStArchivo);
    return lValores;
}

// The library is loaded once and stays for the life of the process, since destroying a QLibrary
// does not unload it. Its globals therefore keep their values from one load of the form to the
// next and from one test to another, and the tests reset those they depend on.
QLibrary& Modulo()
{
    static QLibrary lLibreria(QStringLiteral(VNM_MODULE_LIBRARY));
    if (!lLibreria.isLoaded()) {
        EXPECT_TRUE(lLibreria.load()) << lLibreria.errorString().toStdString();
    }
    return lLibreria;
}

// T is the whole function pointer type, either a typedef of the headers or decltype(&Name). The
// latter takes the signature from the header without linking the symbol, so the call still goes to
// the loaded library. Nothing checks T against the real function.
template <class T>
T Funcion(const char* pNombre)
{
    auto f = Modulo().resolve(pNombre);
    EXPECT_NE(f, nullptr) << pNombre;
    return reinterpret_cast<T>(f);
}

// A global of the library, by its symbol.
template <class T>
T& Global(const char* pNombre)
{
    // resolve() gives a function pointer even for data, so the address is cast to an object
    // pointer first. A symbol carries no type: T must be exactly the type the library declares,
    // const pointers included.
    void* lDireccion = reinterpret_cast<void*>(Modulo().resolve(pNombre));
    // A reference cannot stand for a missing symbol, so the lookup throws, and googletest reports
    // the exception as a failure of the running test.
    if (!lDireccion)
        throw std::runtime_error(std::string("no global ") + pNombre);
    // The reference is to the library's own storage: assigning through it changes what the module
    // sees, and a later read shows what a load has left there.
    return *static_cast<T*>(lDireccion);
}

// The pointer belongs to the string and is valid just while that string lives unchanged. An empty
// string gives an empty text, not a null pointer.
const char16_t* U(const QString& s)
{
    return reinterpret_cast<const char16_t*>(s.utf16());
}

// The host's launch text, as the menu leaves it before a load.
void DejarEntrega(const QString& pStTexto)
{
    // Found by its bare name through the library search path, unlike the module, which is loaded
    // from a given path.
    static QLibrary lParams(QStringLiteral("VOpParams"));
    auto lSet = reinterpret_cast<TSetParams>(lParams.resolve("SetParams"));
    // ASSERT leaves this helper alone, not the test that called it: the failure is recorded and
    // the caller goes on.
    ASSERT_NE(lSet, nullptr) << lParams.errorString().toStdString();
    lSet(U(pStTexto));
}

// Runs one load as the host would and returns the form's native window id as an integer, which
// callers turn back into a widget with QWidget::find. Each load in these tests follows a
// DejarEntrega, also with an empty text, so that no case relies on the hand-off of another.
uintptr_t Cargar(const QString& pStUsuario, const QString& pStClave, const QString& pStPermisos,
                 const QString& pStFiltro = QString(), const QString& pStVersion = QStringLiteral("2.5;27/12/2026"))
{
    // The order is that of the entry point's nine parameters. The list has a name so that the
    // strings outlive the call that receives pointers into them.
    const QStringList a = {QString(), QStringLiteral("DCOM"), QString(), QString(), pStUsuario, pStClave,
                           pStPermisos, pStFiltro, pStVersion};
    return Funcion<TVOpLoadDllW>("VOpLoadDllW")(U(a[0]), U(a[1]), U(a[2]), U(a[3]), U(a[4]), U(a[5]), U(a[6]),
                                                U(a[7]), U(a[8]));
}

// Unloads the form, not the library. The events it leaves posted are handled here, before the next
// step looks at the widgets.
void Descargar()
{
    Funcion<TVOpUnLoadDll>("VOpUnLoadDll")();
    QCoreApplication::processEvents();
}

// One load and the state expected after it. The permission text feeds two of the expected values:
// "1A" should leave company "1" and type "A", "0C" company "0" and type "C", while "1X", an
// invalid type, leaves both empty.
struct TCasoInicio {
    const char* nombre;
    QString usuario;
    QString clave;
    QString permisos;
    QString entrega;       // launch text the menu left, empty for none
    QStringList cajas;     // message boxes, in order
    QStringList errores;   // the error display's messages, in order
    QString empresa;       // gStEmpresa afterwards
    QString tipo;          // gStTipoUsuario afterwards
    bool administrador;
    bool conSesion;        // the login gave a session
    bool termina;          // the application was asked to terminate
};

// Runs the cases in one process against the same library, comparing for each the form, both
// message logs, the session globals and the termination request.
TEST(CargaDelModulo, EachPathOfTheStartUp)
{
    const QString c = QString::fromLatin1(kClave);
    const QString lStMenu =
        QStringLiteral("No ha ejecutado el programa a través del Menú VARNEL o el tiempo de sesión ha sido superado.");
    // The cases that do not terminate come first: the request cannot be taken back.
    const TCasoInicio casos[] = {
        {"administrator accepted", "ADMIN", c, "1A", "", {}, {}, "1", "A", true, true, false},
        {"type C user with the program flag", "MGOMEZ", c, "1C", "", {}, {}, "1", "C", false, true, false},
        {"director", "JPEREZ", c, "1D", "", {}, {}, "1", "D", false, true, false},
        {"menu-only user with the launch hand-off", "DMORA", c, "1C", "VNmTolva;DMORA", {}, {}, "1", "C", false,
         true, false},
        {"menu-only user without the hand-off", "DMORA", c, "1C", "", {}, {lStMenu}, "1", "C", false, false, false},
        {"wrong password", "ADMIN", "otra", "1A", "", {},
         {QStringLiteral("Error al iniciar sesión: Usuario o contraseña incorrectos")}, "1", "A", false, false,
         false},
        // Raised before the form's error display is installed: the framework's own box.
        {"invalid user type", "ADMIN", c, "1X", "", {QStringLiteral("Tipo de Usuario Invalido.")}, {}, "", "",
         false, false, false},
        {"user without companies", "PTORRES", c, "0C", "",
         {QStringLiteral("El Usuario \"PTORRES\" no tiene permisos para la(s) empresa(s) del sistema.")}, {}, "0",
         "C", false, false, false},
        {"program not permitted", "AVARGAS", c, "1C", "",
         {QStringLiteral("El usuario No Tiene Permisos Para Acceder Al programa")}, {}, "1", "C", false, true, true},
        {"blocked user", "CRIOS", c, "1C", "",
         {QStringLiteral("Varnel\rUsuario bloqueado por el administrador. Comuníquese con la Unidad de Informática.")},
         {}, "1", "C", false, false, true},
    };
    // The symbol is itself a constant pointer, hence the const in T. The object it points to is
    // shared by all the loads, which is why a termination request outlasts its case.
    TApplication* const lApp = Global<TApplication* const>("Application");
    for (const TCasoInicio& k : casos) {
        SCOPED_TRACE(k.nombre);
        Leer(TEntorno::Cajas(), "text");
        Leer(TEntorno::Errores(), "message");
        // Without these resets a refused start-up could show the session, type or administrator
        // flag of the case before. gStEmpresa is not reset: the case before "1X" leaves "1" there,
        // so the empty value expected has to come from the load itself.
        Global<int32_t>("gInSesion") = 0;
        Global<QString>("gStTipoUsuario").clear();
        Global<bool>("gBoAdministrador") = false;
        DejarEntrega(k.entrega);
        const uintptr_t lVentana = Cargar(k.usuario, k.clave, k.permisos);
        QWidget* lForma = QWidget::find(WId(lVentana));
        // Refused start-ups must return a window too: a wrong password or a blocked user still
        // ends with the main form created.
        ASSERT_NE(lForma, nullptr);
        EXPECT_EQ(lForma->objectName(), QStringLiteral("FrmNmTolva"));
        EXPECT_EQ(Leer(TEntorno::Cajas(), "text"), k.cajas);
        EXPECT_EQ(Leer(TEntorno::Errores(), "message"), k.errores);
        EXPECT_EQ(Global<QString>("gStEmpresa"), k.empresa);
        EXPECT_EQ(Global<QString>("gStTipoUsuario"), k.tipo);
        EXPECT_EQ(Global<bool>("gBoAdministrador"), k.administrador);
        EXPECT_EQ(Global<int32_t>("gInSesion") > 0, k.conSesion);
        EXPECT_EQ(Global<QString>("gStCodPrograma"), QStringLiteral("VNmTolva"));
        EXPECT_EQ(Global<QString>("gStUsuario"), k.usuario);
        EXPECT_EQ(lApp->Terminated(), k.termina);
        Descargar();
        // The old id must no longer lead to a widget, which shows that the unload destroyed the
        // form instead of hiding it.
        EXPECT_EQ(QWidget::find(WId(lVentana)), nullptr);
    }
}

TEST(CargaDelModulo, TheSaveTemporariesOfAKilledRunAreGoneAtTheNextLoad)
{
    const QString lStTrabajo = qEnvironmentVariable("VARNEL_HOME") + QStringLiteral("/Nubo/nm/wrk");
    QDir().mkpath(lStTrabajo);
    const struct {
        const char* nombre;
        bool viejo;
    } casos[] = {{"DataDocADMIN.doc.k3J9zQ", true}, {".~Juan Pérez.docx.Ab12Cd", true}, {"Ana Ruiz.docx.Ef34Gh", false}};
    for (const auto& k : casos) {
        QFile lArchivo(lStTrabajo + QLatin1Char('/') + QString::fromUtf8(k.nombre));
        ASSERT_TRUE(lArchivo.open(QIODevice::WriteOnly) && lArchivo.write("PK\3\4") == 4 && lArchivo.flush());
        if (k.viejo)
            ASSERT_TRUE(lArchivo.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    DejarEntrega(QString());
    Cargar(QStringLiteral("ADMIN"), QString::fromLatin1(kClave), QStringLiteral("1A"));
    for (const auto& k : casos)
        EXPECT_EQ(QFile::exists(lStTrabajo + QLatin1Char('/') + QString::fromUtf8(k.nombre)), !k.viejo) << k.nombre;
    Descargar();
    Leer(TEntorno::Cajas(), "text");
    Leer(TEntorno::Errores(), "message");
}

// Checks what an accepted login leaves on screen and in the application object, and saves a
// picture of the main form.
TEST(CargaDelModulo, LoggedInMainFormAndItsScreenshot)
{
    DejarEntrega(QString());
    const uintptr_t lVentana = Cargar(QStringLiteral("ADMIN"), QString::fromLatin1(kClave), QStringLiteral("2A"));
    QWidget* lForma = QWidget::find(WId(lVentana));
    ASSERT_NE(lForma, nullptr);
    EXPECT_TRUE(lForma->isVisible());
    EXPECT_EQ(lForma->windowTitle(),
              QStringLiteral("GESTION ADMON. DE RECURSOS HUMANOS - Nómina - Resolución de Cesantías"));
    EXPECT_EQ(Global<TApplication* const>("Application")->Title(), QStringLiteral("Resolución de Cesantías"));
    EXPECT_EQ(Global<TApplication* const>("Application")->Tag(), 2);
    EXPECT_EQ(Global<QString>("gStMotor"), QStringLiteral("SQLITE"));
    // The module's windows, all created by the load.
    QStringList lVentanas;
    // topLevelWidgets() lists hidden windows as well, so the secondary forms have to exist but
    // need not be visible.
    for (QWidget* w : QApplication::topLevelWidgets())
        lVentanas << w->objectName();
    for (const char* n : {"FrmNmTolva", "FrmNmFiles", "FrmNmFdesp", "FrmFdespacho", "Captura"})
        EXPECT_TRUE(lVentanas.contains(QString::fromLatin1(n))) << n;
    QDir().mkpath(QStringLiteral(VNM_SCREENSHOT_DIR));
    // grab() draws the widget into an image itself, so the picture does not depend on what a
    // screen shows.
    EXPECT_TRUE(lForma->grab().save(QStringLiteral(VNM_SCREENSHOT_DIR "/FrmNmTolva.png")));
    Descargar();
    // The other tests follow the main form's id; here a secondary window has to be gone after the
    // unload as well.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), QStringLiteral("Captura"));
}

// The host puts the form into its own frame after the load. That move hides and shows the form,
// and must not count as a new start-up.
TEST(CargaDelModulo, EmbeddingInTheHostFrameDoesNotStartTheSessionAgain)
{
    struct TCaso {
        const char* nombre;
        QString usuario;
        int cajas;  // message boxes once the form is embedded
    } casos[] = {{"accepted user", "ADMIN", 0}, {"blocked user", "CRIOS", 1}};
    for (const TCaso& k : casos) {
        SCOPED_TRACE(k.nombre);
        // Emptied before the load, so the count taken after embedding covers both steps. For CRIOS
        // it is 1: the load's own box and no second one.
        Leer(TEntorno::Cajas(), "text");
        DejarEntrega(QString());
        QWidget* lForma = QWidget::find(WId(Cargar(k.usuario, QString::fromLatin1(kClave), QStringLiteral("1C"))));
        ASSERT_NE(lForma, nullptr);
        const int32_t lInSesion = Global<int32_t>("gInSesion");
        QWidget lMarco;
        // Giving a widget a new parent hides it, so it has to be shown again below even though the
        // load had already shown it.
        lForma->setParent(&lMarco);
        lMarco.show();
        lForma->show();
        EXPECT_TRUE(lForma->isVisible());
        // A second login would have changed the session number saved before the move.
        EXPECT_EQ(Global<int32_t>("gInSesion"), lInSesion);
        EXPECT_EQ(Leer(TEntorno::Cajas(), "text").size(), k.cajas);
        // A later hide and show is a new show: the whole start-up runs again.
        lForma->hide();
        // The log was emptied by the previous count, so the same number is expected afresh: the
        // blocked user gets the box once more.
        lForma->show();
        EXPECT_EQ(Leer(TEntorno::Cajas(), "text").size(), k.cajas);
        // A repeated login gives the accepted user another session number. The blocked user is
        // left out, having no session to compare.
        if (k.cajas == 0)
            EXPECT_NE(Global<int32_t>("gInSesion"), lInSesion);
        // The frame is now the form's parent and would delete it at the end of the iteration.
        // Unloading first lets the module destroy its own form while the frame still exists.
        Descargar();
    }
}

// The host program copied where the suite's sibling libraries cannot be
// found: the start-up's error then cannot be displayed, and the load fails.
TEST(CargaDelModulo, MissingErrorLibraryReachesTheHost)
{
    QTemporaryDir lDir;
    QDir().mkpath(lDir.filePath("bin"));
    QDir().mkpath(lDir.filePath("lib"));
    const QString lStHost = lDir.filePath("bin/varnel-host");
    // QFile::copy keeps the permissions, so the copy can be run.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VNM_HOST_PROGRAM), lStHost));
    // Starts from the current environment, which includes what SetUp put there, so the child
    // process uses the same suite folder and demo password.
    QProcessEnvironment lEntorno = QProcessEnvironment::systemEnvironment();
    lEntorno.insert("VNM_MODULE_PATH", QStringLiteral(VNM_MODULE_LIBRARY));
    lEntorno.insert("VNM_USER", "ADMIN");
    // A wrong password gives the start-up an error to display. With the log variable removed
    // below, that error has to go through the display library.
    lEntorno.insert("VNM_PASSWORD", "otra");
    lEntorno.insert("VNM_PERMISSIONS", "1A");
    lEntorno.insert("VNM_SERVER", "");
    lEntorno.remove("VNM_VOPERROR_LOG");
    lEntorno.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess lHost;
    lHost.setProcessEnvironment(lEntorno);
    lHost.start(lStHost, {QStringLiteral("--auto-login"), QStringLiteral("--quit-after"), QStringLiteral("500")});
    ASSERT_TRUE(lHost.waitForFinished(60000));
    const QString lStSalida = QString::fromUtf8(lHost.readAllStandardError());
    // A normal exit with code 1 tells a load failure that the host handled from a crash caused by
    // an exception crossing the library's boundary.
    EXPECT_EQ(lHost.exitStatus(), QProcess::NormalExit) << lStSalida.toStdString();
    EXPECT_EQ(lHost.exitCode(), 1);
    EXPECT_TRUE(lStSalida.contains(
        QStringLiteral("No se ha sido posible cargar la librería de Errores: VOpError.dll.")))
        << lStSalida.toStdString();
}

// The version argument is "version;date", split at the semicolon. The order of cases matters:
// "2.5" comes after a load that left a date, so its empty date shows that an old value does not
// survive.
TEST(CargaDelModulo, LaunchValuesAreKept)
{
    struct TCaso {
        QString version;
        QString esperadaVersion, esperadaFecha;
    } casos[] = {
        {"2.5;27/12/2026", "2.5", "27/12/2026"},
        {"2.5", "2.5", ""},
        // Only the first two parts count.
        {"2.5;27/12/2026;extra", "2.5", "27/12/2026"},
        {"", "", ""},
    };
    for (const TCaso& k : casos) {
        SCOPED_TRACE(k.version.toStdString());
        DejarEntrega(QString());
        Cargar(QStringLiteral("ADMIN"), QString::fromLatin1(kClave), QStringLiteral("1A"), QString(), k.version);
        EXPECT_EQ(Global<QString>("gStVersionCliente"), k.esperadaVersion);
        EXPECT_EQ(Global<QString>("gStFechaCliente"), k.esperadaFecha);
        EXPECT_EQ(Global<QString>("gStServerGUIDNet"), QStringLiteral(VNM_TEST_SERVER_GUID_NET));
        EXPECT_EQ(Global<QString>("gStServerNameNet"), QStringLiteral("VNmTolvaBD.VNmTolva"));
        EXPECT_EQ(Global<QString>("gStServerName"), QStringLiteral("VNmTolva.VNmTolvaDmr"));
        // A GUID in braces has 38 characters: 32 digits, 4 hyphens and 2 braces.
        EXPECT_EQ(Global<QString>("gStServerGUID").size(), 38);
        EXPECT_EQ(Global<QString>("gStTokenPublico"), QStringLiteral(VNM_TEST_TOKEN_PUBLICO));
        Descargar();
    }
}

TEST(CargaDelModulo, FilterOfTheLoad)
{
    using TLista = std::unique_ptr<TStringList>;
    struct TCaso {
        QString filtro;
        bool tokeniza;
        QStringList lista;
        QString queda;
    } casos[] = {
        {"   ", false, {}, "   "},
        {"x \"AND A.COD_NIV1 = 3\" y", true, {"x", "y"}, "AND A.COD_NIV1 = 3"},
    };
    for (const TCaso& k : casos) {
        SCOPED_TRACE(k.filtro.toStdString());
        // Dropped so that a list found after the load was made by that load. For the blank filter
        // no list may appear, and the three blanks stay in gStFiltro as they came.
        Global<TLista>("gListaFiltro").reset();
        DejarEntrega(QString());
        Cargar(QStringLiteral("ADMIN"), QString::fromLatin1(kClave), QStringLiteral("1A"), k.filtro);
        const TLista& lLista = Global<TLista>("gListaFiltro");
        EXPECT_EQ(bool(lLista), k.tokeniza);
        if (lLista)
            EXPECT_EQ(lLista->Lines(), k.lista);
        EXPECT_EQ(Global<QString>("gStFiltro"), k.queda);
        Descargar();
    }
}

TEST(SepararFiltro, Tokens)
{
    using TSeparar = void (*)(QString&);
    // A C++ function, so it is looked up by its mangled name, which encodes
    // SepararFiltro(QString&). A change of its parameters changes the name and makes this lookup
    // fail.
    auto lSeparar = Funcion<TSeparar>("_Z13SepararFiltroR7QString");
    // The function moves the tokens to gListaFiltro and leaves in its argument the first one that
    // starts with AND, or an empty text. In "ANDuno x andDos" the list gets x, ANDuno stays, and
    // andDos ends in neither place.
    struct TCaso {
        const char* nombre;
        QString filtro;
        QStringList lista;
        QString queda;
    } casos[] = {
        {"words", "x y  z", {"x", "y", "z"}, ""},
        {"quoted condition between words", "x \"AND A.COD_EMPL = 5\" y", {"x", "y"}, "AND A.COD_EMPL = 5"},
        {"two AND tokens in other letter cases: the first one stays", "ANDuno x andDos", {"x"}, "ANDuno"},
        {"a leading blank gives an empty token first", " x", {"", "x"}, ""},
        {"quoted text trimmed", "\"  dos palabras  \" fin", {"dos palabras", "fin"}, ""},
        {"no closing quote: empty token, the text goes on", "\"abc def", {"", "abc", "def"}, ""},
        {"a quote inside a word is dropped", "ab\"c d", {"abc", "d"}, ""},
        {"AND alone is a token like the others", "and", {}, "and"},
        {"tabs belong to the word", "a\tb c", {"a\tb", "c"}, ""},
    };
    for (const TCaso& k : casos) {
        SCOPED_TRACE(k.nombre);
        QString lStFiltro = k.filtro;
        lSeparar(lStFiltro);
        // The list is not reset between cases, so an exact match also shows that each call starts
        // a new one.
        EXPECT_EQ(Global<std::unique_ptr<TStringList>>("gListaFiltro")->Lines(), k.lista);
        EXPECT_EQ(lStFiltro, k.queda);
    }
}

TEST(EntradasDelModulo, ResizeActsOnTheMainFormOnly)
{
    // Before any load, and after an unload, there is no form: nothing happens.
    Descargar();
    // The second call makes sure that there is no form when it runs, whatever an earlier test
    // left.
    Descargar();
    Funcion<decltype(&CambiarTamano)>("CambiarTamano")(600, 800);
    DejarEntrega(QString());
    QWidget* lForma = QWidget::find(WId(Cargar(QStringLiteral("ADMIN"), QString::fromLatin1(kClave), QStringLiteral("1A"))));
    ASSERT_NE(lForma, nullptr);
    // The expected maximum is the requested height less 18 and width less 2: 600 by 800 gives 582
    // by 798. The cases build on each other: the width 998 set by the second one must last through
    // all the later ones.
    struct TCaso {
        const char* nombre;
        std::function<void()> llamada;
        int alto, ancho;
    } casos[] = {
        {"CambiarTamano", [] { Funcion<decltype(&CambiarTamano)>("CambiarTamano")(600, 800); }, 582, 798},
        {"CambiarTamanoW", [] { Funcion<TCambiarTamanoW>("CambiarTamanoW")(u"700", u"1000"); }, 682, 998},
        {"CambiarAltura leaves the width", [] { Funcion<decltype(&CambiarAltura)>("CambiarAltura")(500); }, 482, 998},
        {"CambiarAltura(18): a maximum of 0, which is no limit",
         [] { Funcion<decltype(&CambiarAltura)>("CambiarAltura")(18); }, QWIDGETSIZE_MAX, 998},
        {"CambiarAltura back to a limit", [] { Funcion<decltype(&CambiarAltura)>("CambiarAltura")(500); }, 482, 998},
        {"CambiarTamanoW with a text that is no number changes nothing and says why, with nothing let out to the host",
         [] {
             Leer(TEntorno::Cajas(), "text");
             Leer(TEntorno::Errores(), "message");
             // Both texts have to be valid before either takes effect: 300 alone would give a
             // height of 282, but 482 must remain.
             EXPECT_NO_THROW(Funcion<TCambiarTamanoW>("CambiarTamanoW")(u"300", u"ancho"));
             // The two logs are joined because the test asks that the user be told, not through
             // which of the two channels.
             const QString lStMostrado = (Leer(TEntorno::Cajas(), "text") + Leer(TEntorno::Errores(), "message")).join('|');
             EXPECT_TRUE(lStMostrado.contains(QStringLiteral("ancho"))) << lStMostrado.toStdString();
         }, 482, 998},
    };
    for (const TCaso& k : casos) {
        SCOPED_TRACE(k.nombre);
        k.llamada();
        EXPECT_EQ(lForma->maximumHeight(), k.alto);
        EXPECT_EQ(lForma->maximumWidth(), k.ancho);
    }
    Descargar();
}

// Each identity text has two getters: one hands out a pointer to the library's own text, the other
// copies into the caller's buffer and returns the full length.
TEST(EntradasDelModulo, IdentityGetters)
{
    using TGetterW = void (*)(const char16_t**);
    using TGetter = int32_t (*)(char16_t*, int32_t);
    struct TCaso {
        const char* w;
        const char* registro;
        QString texto;
    } casos[] = {
        {"getServerGuidNetW", "getServerGuidNet", QStringLiteral(VNM_TEST_SERVER_GUID_NET)},
        {"getServerNameNetW", "getServerNameNet", QStringLiteral("VNmTolvaBD.VNmTolva")},
        {"getServerPublicTW", "getServerPublicT", QStringLiteral(VNM_TEST_TOKEN_PUBLICO)},
    };
    for (const TCaso& k : casos) {
        SCOPED_TRACE(k.w);
        const char16_t* lPrimero = nullptr;
        const char16_t* lSegundo = nullptr;
        Funcion<TGetterW>(k.w)(&lPrimero);
        Funcion<TGetterW>(k.w)(&lSegundo);
        // Equal pointers mean that the text is not made anew for each call, so the caller has
        // nothing to free.
        EXPECT_EQ(lPrimero, lSegundo);
        EXPECT_EQ(QString::fromUtf16(lPrimero), k.texto);
        char16_t lBuffer[64] = {};
        // With no buffer the call just reports the length, terminator not counted, so a caller can
        // size its buffer first.
        EXPECT_EQ(Funcion<TGetter>(k.registro)(nullptr, 0), k.texto.size());
        EXPECT_EQ(Funcion<TGetter>(k.registro)(lBuffer, 64), k.texto.size());
        EXPECT_EQ(QString::fromUtf16(lBuffer), k.texto);
        // A short buffer gets what fits, terminated.
        EXPECT_EQ(Funcion<TGetter>(k.registro)(lBuffer, 5), k.texto.size());
        // Size 5 leaves room for four characters and the terminator, while the returned length is
        // still that of the whole text.
        EXPECT_EQ(QString::fromUtf16(lBuffer), k.texto.left(4));
    }
    // These check the build's expected constants themselves, so a wrongly configured value does
    // not pass by matching an equally wrong library.
    EXPECT_EQ(QStringLiteral(VNM_TEST_SERVER_GUID_NET).size(), 38);
    EXPECT_EQ(QStringLiteral(VNM_TEST_TOKEN_PUBLICO).size(), 16);
}

}  // namespace
