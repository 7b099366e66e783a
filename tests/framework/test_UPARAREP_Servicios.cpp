/*
 * Exercises the report form's services: changing company, connection caption, size limits, error
 * display, hints, closing, help, modal windows, export, audit columns, remote calls and the About
 * dialog. Tests that need a login start from FormaConSesion; the others build a TFrmPrueba and
 * call the method directly, often without showing it. Most run a table of cases against one form
 * and preset the result with a marker value, so that "left alone" and "set" can be told apart. The
 * missing error library is tested in a child process, through a second fixture at which the
 * parent's run skips.
 */
#include "test_UPARAREP_Entorno.h"

#include "IniFiles.h"
#include "SysUtils.h"
#include "DataSetModel.h"
#include "VNmTolvaDmr.h"
#include "VarnelDBgrid.h"
#include "VlCmbCodigo.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QDialog>
#include <QPushButton>
#include <QProcess>
#include <QTimer>
#include <memory>
#include <stdexcept>

namespace {

class Servicios : public TEntornoForma {
protected:
    // A form after a start-up as ADMIN on company 1.
    std::unique_ptr<TFrmPrueba> FormaConSesion(const QString& pStUsuario = QStringLiteral("ADMIN"),
                                               const QString& pStEmpresaTipo = QStringLiteral("1A"))
    {
        // The globals must be set before show(), which logs in with them. The checks use EXPECT
        // because gtest's ASSERT macros need a function that returns void. Returning a unique_ptr
        // lets a test end the form's life when it wants.
        GlobalesDeCarga(pStUsuario, kClaveDemo, pStEmpresaTipo);
        auto lForma = std::make_unique<TFrmPrueba>();
        lForma->show();
        EXPECT_TRUE(m_cajas.isEmpty());
        EXPECT_TRUE(ErroresMostrados().isEmpty()) << Mostrados();
        return lForma;
    }

    static QColor ColorDe(const QWidget* pPanel) { return pPanel->palette().color(QPalette::Window); }
};

TEST_F(Servicios, CompanyChange)
{
    auto lForma = FormaConSesion();
    const QColor lBoton = QApplication::palette().color(QPalette::Button);
    const QColor lInfo = QApplication::palette().color(QPalette::ToolTipBase);
    // Company 1 is told by the button colour and the others by the tool tip colour. Under a theme
    // where both are equal the colour checks would prove nothing.
    ASSERT_NE(lBoton, lInfo);
    // The local server is an object in this process, so the cast gives direct access to the
    // session it keeps and shows that the change reached the server, not just the form.
    auto lServidor = dynamic_cast<TVNmTolvaDmr*>(lForma->DCOMCnction->AppServer());
    ASSERT_TRUE(lServidor);
    const struct {
        int indice;
        int32_t tag;
        QString iniciales;
        QColor color;
    } casos[] = {{1, 2, "IVT", lInfo}, {2, 3, "FPPB", lInfo}, {0, 1, "DEO", lBoton}};
    // The session starts on company 1, so the table goes to 2 and 3 and then back to 1. Each case
    // is a real change, and the last one checks that the normal colour returns.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.indice);
        // Closed first so that an active dataset afterwards shows that the change opened it again.
        // It is expected to open without records.
        lForma->QryPrueba->Close();
        lForma->cmbEmpresa->setCurrentIndex(c.indice);
        lForma->cmbEmpresaChange(lForma->cmbEmpresa);
        EXPECT_EQ(gStEmpresa, QString::number(c.tag));
        EXPECT_EQ(Application->Tag(), c.tag);
        EXPECT_EQ(lServidor->Session().company, c.tag);
        EXPECT_EQ(lForma->DBQbe1->Empresa, QString::number(c.tag));
        EXPECT_EQ(lForma->dbtEmpresa->text(), c.iniciales);
        EXPECT_TRUE(lForma->QryPrueba->Active());
        EXPECT_EQ(lForma->QryPrueba->RecordCount(), 0);
        for (const QWidget* lPanel : {lForma->PnlHint, lForma->pnlUsuario, lForma->pnlPrograma, lForma->pnlEmpresa})
            EXPECT_EQ(ColorDe(lPanel), c.color) << lPanel->objectName().toStdString();
    }
}

TEST_F(Servicios, CompanyCodeThatIsNoNumber)
{
    auto lForma = FormaConSesion();
    // The code list and the visible items run in parallel, so both get an entry. The demo
    // companies take indexes 0 to 2, which makes the new one index 3.
    lForma->cmbEmpresa->Codigos.Add(QStringLiteral("X9"));
    lForma->cmbEmpresa->addItem(QStringLiteral("EMPRESA SIN NUMERO"));
    lForma->cmbEmpresa->setCurrentIndex(3);
    // The handler is called directly so that the exception reaches the test. The code is stored
    // before it is converted to a number, so gStEmpresa already reads "X9" while the application
    // tag and the initials still belong to company 1.
    EXPECT_THROW(lForma->cmbEmpresaChange(lForma->cmbEmpresa), EConvertError);
    EXPECT_EQ(gStEmpresa, QStringLiteral("X9"));
    EXPECT_EQ(Application->Tag(), 1);
    EXPECT_EQ(lForma->dbtEmpresa->text(), QStringLiteral("DEO"));
}

// Only the user's choice changes the company; its errors reach the display.
TEST_F(Servicios, UserChoiceOfCompany)
{
    auto lForma = FormaConSesion();
    // Setting the index from code does not emit activated(), so the company stays 1 until the
    // signal is sent by hand, as a user's choice would send it.
    lForma->cmbEmpresa->setCurrentIndex(2);
    EXPECT_EQ(Application->Tag(), 1);
    emit lForma->cmbEmpresa->activated(2);
    EXPECT_EQ(Application->Tag(), 3);
    EXPECT_EQ(lForma->dbtEmpresa->text(), QStringLiteral("FPPB"));

    lForma->cmbEmpresa->Codigos.Add(QStringLiteral("X9"));
    lForma->cmbEmpresa->addItem(QStringLiteral("EMPRESA SIN NUMERO"));
    lForma->cmbEmpresa->setCurrentIndex(3);
    emit lForma->cmbEmpresa->activated(3);
    // Through the signal the same conversion error does not come out of emit; it goes to the error
    // display with the kind "C", and company 3 stays in force.
    ASSERT_EQ(ErroresMostrados().size(), 1);
    EXPECT_EQ(ErroresMostrados()[0]["kind"].toString(), QStringLiteral("C"));
    EXPECT_EQ(Application->Tag(), 3);
}

TEST_F(Servicios, ConnectionCaptionAndEngineColour)
{
    TFrmPrueba lForma;
    gStProtocolo = QStringLiteral("DCOM");
    // A colour that no case expects. It is painted on the panel before each case, so an engine
    // name that is not recognised shows up as the colour left as it was.
    const QColor lSinCambio(1, 2, 3);
    // Each case passes X as the base and Y as the server. For ORA the caption leaves the base
    // blank and shows X as the server, though the globals still receive X and Y in their usual
    // places. Engine names are matched by case, so "pg" gets no colour of its own, but tracing
    // paints its colour over any engine, known or not.
    const struct {
        QString motor;
        bool traza;
        QString texto;
        QColor color;
    } casos[] = {
        {"ORA", false, "    Motor :ORA  Base :   Servidor : X     Protocolo: DCOM", QColor(255, 0, 0)},
        {"MSSQL", false, "    Motor :MSSQL  Base : X  Servidor : Y     Protocolo: DCOM", QColor(0, 0, 255)},
        {"PG", false, "    Motor :PG  Base : X  Servidor : Y     Protocolo: DCOM", QColor(0, 128, 0)},
        {"MSSQL", true, "    Motor :MSSQL  Base : X  Servidor : Y     Protocolo: DCOM", QColor(255, 255, 6)},
        {"pg", false, "    Motor :pg  Base : X  Servidor : Y     Protocolo: DCOM", lSinCambio},
        {"SQLITE", false, "    Motor :SQLITE  Base : X  Servidor : Y     Protocolo: DCOM", QColor(128, 0, 128)},
        {"SQLITE", true, "    Motor :SQLITE  Base : X  Servidor : Y     Protocolo: DCOM", QColor(255, 255, 6)},
        {"sqlite", false, "    Motor :sqlite  Base : X  Servidor : Y     Protocolo: DCOM", lSinCambio},
        {"pg", true, "    Motor :pg  Base : X  Servidor : Y     Protocolo: DCOM", QColor(255, 255, 6)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.motor.toStdString() + (c.traza ? " con traza" : ""));
        QPalette lPaleta = lForma.pnlMotor->palette();
        lPaleta.setColor(QPalette::Window, lSinCambio);
        lForma.pnlMotor->setPalette(lPaleta);
        lForma.gBoTraza = c.traza;
        lForma.MostrarInfoConexion(c.motor, QStringLiteral("X"), QStringLiteral("Y"));
        EXPECT_EQ(lForma.InfoBde->text(), c.texto);
        EXPECT_EQ(lForma.pnlMotor->palette().color(QPalette::Window), c.color);
        EXPECT_EQ(gStServidorBD, QStringLiteral("Y"));
        EXPECT_EQ(gStBaseDatos, QStringLiteral("X"));
    }
}

TEST_F(Servicios, SizeLimits)
{
    TFrmPrueba lForma;
    // The limit is the given size less 18 in height and 2 in width: 600 gives 582 and 800 gives
    // 798.
    lForma.CambiarTamano(600, 800);
    EXPECT_EQ(lForma.maximumHeight(), 582);
    EXPECT_EQ(lForma.maximumWidth(), 798);
    // A limit that would be zero or less is lifted instead of applied: 19 leaves 1, while 18
    // leaves 0 and 5 leaves -13, and both end as QWIDGETSIZE_MAX. CambiarAltura leaves the width
    // at 798.
    const struct {
        int alto, maximo;
    } casos[] = {{450, 432}, {19, 1}, {18, QWIDGETSIZE_MAX}, {5, QWIDGETSIZE_MAX}};
    for (const auto& c : casos) {
        lForma.CambiarAltura(c.alto);
        EXPECT_EQ(lForma.maximumHeight(), c.maximo) << c.alto;
        EXPECT_EQ(lForma.maximumWidth(), 798) << c.alto;
    }
    // The width follows the same rule: 2 less 2 is 0, so the limit is lifted.
    lForma.CambiarTamano(100, 2);
    EXPECT_EQ(lForma.maximumWidth(), QWIDGETSIZE_MAX);
}

// The error display gets the kind letter of each exception class.
TEST_F(Servicios, ExceptionKinds)
{
    TFrmPrueba lForma;
    const EDatabaseError lBase(QStringLiteral("tabla bloqueada"));
    const EConvertError lConversion(QStringLiteral("'x' no es un número"));
    const EOutOfResources lRecursos(QStringLiteral("sin ventanas"));
    const Exception lGeneral(QStringLiteral("fallo general"));
    const EVariantTypeCastError lVariante(QStringLiteral("tipo de variante"));
    const std::runtime_error lEstandar("desde la biblioteca");
    // Three classes have a letter of their own; other exceptions, standard ones included, fall to
    // "X", and a null pointer gives "G" with no message. An empty class name in the table means
    // that the class is not compared.
    const struct {
        const std::exception* e;
        QString tipo, clase, mensaje;
    } casos[] = {
        {&lBase, "D", "EDatabaseError", "tabla bloqueada"},
        {&lConversion, "C", "EConvertError", "'x' no es un número"},
        {&lRecursos, "R", "EOutOfResources", "sin ventanas"},
        {&lGeneral, "X", "Exception", "fallo general"},
        {&lVariante, "X", "EVariantTypeCastError", "tipo de variante"},
        {&lEstandar, "X", "", "desde la biblioteca"},
        {nullptr, "G", "", ""},
    };
    for (const auto& c : casos)
        lForma.AppException(c.e);
    const QList<QJsonObject> lMostrados = ErroresMostrados();
    // Must be fatal, because the loop pairs log entry i with case i and would read past the table
    // if there were more entries than cases.
    ASSERT_EQ(lMostrados.size(), int(std::size(casos)));
    for (int i = 0; i < lMostrados.size(); ++i) {
        SCOPED_TRACE(casos[i].tipo.toStdString());
        EXPECT_EQ(lMostrados[i]["kind"].toString(), casos[i].tipo);
        if (!casos[i].clase.isEmpty()) {
            EXPECT_EQ(lMostrados[i]["class"].toString(), casos[i].clase);
        }
        EXPECT_EQ(lMostrados[i]["message"].toString(), casos[i].mensaje);
        EXPECT_EQ(lMostrados[i]["title"].toString(), QStringLiteral("Formas de Prueba"));
        EXPECT_EQ(lMostrados[i]["number"].toInt(), 0);
        EXPECT_EQ(lMostrados[i]["window"].toString(), QString::number(lForma.winId()));
    }
    // Out of memory is passed on, not shown.
    const EOutOfMemory lMemoria(QStringLiteral("sin memoria"));
    // The form throws it again instead of logging it, so the count taken before must not grow.
    EXPECT_THROW(lForma.AppException(&lMemoria), EOutOfMemory);
    EXPECT_EQ(ErroresMostrados().size(), lMostrados.size());
}

// An application-wide exception reaches the display only while the form lives.
TEST_F(Servicios, ApplicationEventsFollowTheForm)
{
    {
        // The form lives in an inner block so that its destructor runs before the checks that
        // follow.
        auto lForma = FormaConSesion();
        EXPECT_TRUE(Application->HasOnHint());
        EXPECT_TRUE(Application->HasOnException());
        Application->HandleException(EDatabaseError(QStringLiteral("sin conexión")));
        ASSERT_EQ(ErroresMostrados().size(), 1);
        EXPECT_EQ(ErroresMostrados()[0]["kind"].toString(), QStringLiteral("D"));
        Application->SetHint(QStringLiteral("Ayuda del control"));
        EXPECT_EQ(lForma->PnlHint->text(), QStringLiteral("Ayuda del control"));
        // The application object outlives the form, so the hint is cleared to keep it from later
        // tests.
        Application->SetHint(QString());
    }
    EXPECT_FALSE(Application->HasOnHint());
    EXPECT_FALSE(Application->HasOnException());
    Application->HandleException(EDatabaseError(QStringLiteral("después")));
    EXPECT_EQ(ErroresMostrados().size(), 1);
    // With no handler attached, the application falls back to a message box and ends the text with
    // a full stop: "después" becomes "después.".
    EXPECT_EQ(TextosDeCajas(), QStringList{QStringLiteral("después.")});
}

// Without the error library every exception turns into its own error. The
// library, once loaded, stays in the process: the check runs in a child.
TEST_F(Servicios, MissingErrorLibrary)
{
    QProcess lHijo;
    QProcessEnvironment lEntorno = QProcessEnvironment::systemEnvironment();
    // This variable is what keeps SinLibreriaDeErrores from skipping itself; an ordinary run does
    // not set it.
    lEntorno.insert(QStringLiteral("VNM_PRUEBA_SIN_VOPERROR"), QStringLiteral("1"));
    lHijo.setProcessEnvironment(lEntorno);
    lHijo.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=SinLibreriaDeErrores.*")});
    ASSERT_TRUE(lHijo.waitForFinished(60000));
    const QString lStSalida = QString::fromUtf8(lHijo.readAllStandardOutput());
    EXPECT_EQ(lHijo.exitCode(), 0) << lStSalida.toStdString();
    // The exit code alone is not enough: gtest also returns 0 when the test was skipped or the
    // filter matched nothing. The summary line shows that one test really ran.
    EXPECT_TRUE(lStSalida.contains(QStringLiteral("[  PASSED  ] 1 test"))) << lStSalida.toStdString();
}

// Run by Servicios.MissingErrorLibrary in a process that never loaded the libraries.
class SinLibreriaDeErrores : public TEntornoForma {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once, so neither the base set-up nor the test body
        // runs.
        if (!qEnvironmentVariableIsSet("VNM_PRUEBA_SIN_VOPERROR"))
            GTEST_SKIP() << "runs as the child of Servicios.MissingErrorLibrary";
        m_cargarLibrerias = false;
        TEntornoForma::SetUp();
    }
};

TEST_F(SinLibreriaDeErrores, RaisesItsOwnError)
{
    const QString lStError = QStringLiteral("No se ha sido posible cargar la librería de Errores: VOpError.dll.");
    TFrmPrueba lForma;
    try {
        // No exception is passed in, so the one that comes out can only be the failure to load the
        // library.
        lForma.AppException(nullptr);
        FAIL() << "no error raised";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), lStError);
    }
    // A start-up that fails hands that error to whoever showed the form.
    GlobalesDeCarga(QStringLiteral("ADMIN"), QStringLiteral("otra"), QStringLiteral("1A"));
    // The wrong password makes the start-up fail, and reporting that failure needs the missing
    // library, whose error takes its place. show() itself does not throw; the form keeps the error
    // for RethrowShowError.
    lForma.show();
    try {
        lForma.RethrowShowError();
        FAIL() << "no error kept";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), lStError);
    }
    // The kept error is handed out once, so a second call finds nothing to throw.
    EXPECT_NO_THROW(lForma.RethrowShowError());
    EXPECT_TRUE(m_cajas.isEmpty());
    // An event handler's error then reaches the screen with that message,
    // and nothing goes on into Qt's dispatch.
    EXPECT_NO_THROW(Application->RunHandler([] { throw EDatabaseError(QStringLiteral("del componente")); }));
    // The library's error replaces "del componente". Its text already ends with a full stop and
    // gets no second one.
    EXPECT_EQ(TextosDeCajas(), QStringList{lStError});
}

TEST_F(Servicios, HintsOfHookedControls)
{
    TFrmPrueba lForma;
    QEvent lEntra(QEvent::Enter), lSale(QEvent::Leave);
    // An empty hint leaves the panel as it was on entering, but leaving the control still clears
    // it. EdtTitulo is not hooked, so neither event touches the panel even though it has a status
    // tip.
    const struct {
        QWidget* control;
        QString hint, panel;
    } casos[] = {
        {lForma.DBQbe1, "", "previo"},
        {lForma.DBQbe1, "Selección y ordenamientos", "Selección y ordenamientos"},
        {lForma.ImgVarnel, "Acerca de Varnel", "Acerca de Varnel"},
        {lForma.EdtTitulo, "Sin enganche", "previo"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.hint.toStdString());
        c.control->setStatusTip(c.hint);
        lForma.PnlHint->setText(QStringLiteral("previo"));
        QCoreApplication::sendEvent(c.control, &lEntra);
        EXPECT_EQ(lForma.PnlHint->text(), c.panel);
        QCoreApplication::sendEvent(c.control, &lSale);
        EXPECT_EQ(lForma.PnlHint->text(), c.control == lForma.EdtTitulo ? QStringLiteral("previo") : QString());
    }
}

TEST_F(Servicios, CloseSavesGridColoursWhenTheUserSaysSo)
{
    const QString lStIni = m_suite + QStringLiteral("/Version/textos.ini");
    // The question depends on the colours having changed, and the file on the answer as well: with
    // no change nothing is asked or written, even though the prepared answer is yes.
    const struct {
        bool cambiados;
        int respuesta;
        bool guardados;
        int preguntas;
    } casos[] = {{true, mrYes, true, 1}, {true, mrNo, false, 1}, {false, mrYes, false, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.respuesta);
        QDir().mkpath(m_suite + QStringLiteral("/Version"));
        // Removed before each case so that its existence afterwards can only come from this close.
        QFile::remove(lStIni);
        m_cajas.clear();
        m_respuesta = c.respuesta;
        TFrmPrueba lForma;
        gBoColoresCambiados = c.cambiados;
        // Three different bytes make the order visible. The file stores them as blue, green, red
        // after a zero byte, so red 12, green 34 and blue 56 become "$00563412".
        lForma.DBGFrm->ColorFilaB = QColor(0x12, 0x34, 0x56);
        lForma.close();
        // Fatal on a mismatch, since the next block reads the first recorded box.
        ASSERT_EQ(m_cajas.size(), c.preguntas);
        if (c.preguntas) {
            EXPECT_EQ(m_cajas[0].texto, QStringLiteral("Desea Guardar La Nueva Configuración de Colores de La Grilla"));
            EXPECT_EQ(m_cajas[0].botones, TMsgDlgButtons(mbYes | mbNo));
        }
        EXPECT_EQ(QFile::exists(lStIni), c.guardados);
        if (c.guardados) {
            TIniFile lIni(lStIni);
            EXPECT_EQ(lIni.ReadString("GRILLA", "ColorFilaA", ""), QStringLiteral("clWhite"));
            EXPECT_EQ(lIni.ReadString("GRILLA", "ColorFilaB", ""), QStringLiteral("$00563412"));
            EXPECT_EQ(lIni.ReadString("GRILLA", "ColorFoco", ""), QStringLiteral("clBlue"));
        }
    }
}

TEST_F(Servicios, CloseTellsTheServerAndNeverFailsForIt)
{
    auto lForma = FormaConSesion();
    lForma->close();
    EXPECT_TRUE(ErroresMostrados().isEmpty()) << Mostrados();
    // This form is not shown, so its start-up has not run and there is no session to report as
    // closed. Closing it must still be silent.
    TFrmPrueba lSinConexion;
    lSinConexion.close();
    EXPECT_TRUE(ErroresMostrados().isEmpty()) << Mostrados();
    EXPECT_TRUE(m_cajas.isEmpty());
}

TEST_F(Servicios, Help)
{
    const QString lStIni = m_suite + QStringLiteral("/Version/help.ini");
    // The key is taken from the program code: up to two characters after the first one, in
    // capitals. "VNmTolva" gives "NM" and the short "VN" gives just "N". A missing file and a
    // missing key each have their own message.
    const struct {
        const char* caso;
        QString programa;
        QByteArray contenido;  // empty: no file
        QString mensaje, archivoAyuda;
    } casos[] = {
        {"sin archivo", "VNmTolva", "", "Archivo " + lStIni + "\rNo Existe en el Disco Duro!!", ""},
        {"sin llave", "VNmTolva", "[AYUDAS]\r\nBI=bi.hlp\r\n", "No Existe Seccion en Archivo " + lStIni + "\rPara Modulo NM", ""},
        {"con llave", "VNmTolva", "[AYUDAS]\r\nNM=C:\\Varnel\\Version\\nm.hlp\r\n", "", "C:\\Varnel\\Version\\nm.hlp"},
        {"código corto", "VN", "[AYUDAS]\r\nN=corto.hlp\r\n", "", "corto.hlp"},
    };
    TFrmPrueba lForma;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QFile::remove(lStIni);
        if (!c.contenido.isEmpty()) {
            QDir().mkpath(m_suite + QStringLiteral("/Version"));
            // Declared inside the block so that the file is closed, and its contents written out,
            // before the handler reads it.
            QFile lArchivo(lStIni);
            ASSERT_TRUE(lArchivo.open(QIODevice::WriteOnly));
            lArchivo.write(c.contenido);
        }
        m_cajas.clear();
        Application->SetHelpFile(QString());
        gStCodPrograma = c.programa;
        lForma.BitBtnAyudaClick(lForma.BitBtnAyuda);
        EXPECT_EQ(TextosDeCajas(), c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje});
        if (!m_cajas.isEmpty()) {
            EXPECT_EQ(m_cajas[0].tipo, mtInformation);
        }
        // The help file was emptied before the click, so the failing cases also show that nothing
        // was assigned.
        EXPECT_EQ(Application->HelpFile(), c.archivoAyuda);
    }
}

// A modal window disables the form's contents and grid while it is open,
// but a dialog of the form itself stays usable.
TEST_F(Servicios, ModalWindowsDisableTheForm)
{
    TFrmPrueba lForma;
    lForma.show();
    // Both start as true so that the checks fail if the box handler is not called at all.
    bool lBoGrillaActiva = true, lBoSeleccionActiva = true;
    // Replaces the fixture's handler to look at the form while the box counts as open. TearDown
    // removes it.
    SetMessageBoxHandler([&](const TMessageBoxRequest&) {
        lBoGrillaActiva = lForma.DBGFrm->isEnabled();
        lBoSeleccionActiva = lForma.DBQbe1->isEnabled();
        return mrOk;
    });
    ShowMessage(QStringLiteral("espere"));
    EXPECT_FALSE(lBoGrillaActiva);
    EXPECT_FALSE(lBoSeleccionActiva);
    EXPECT_TRUE(lForma.DBGFrm->isEnabled());
    EXPECT_TRUE(lForma.DBQbe1->isEnabled());

    // The dialog has the form as its parent, so disabling the form's contents must leave out the
    // dialog and its button.
    QDialog lDialogo(&lForma);
    auto* lBoton = new QPushButton(QStringLiteral("Aceptar"), &lDialogo);
    bool lBoDialogoActivo = false, lBoFormaInactiva = false;
    // The callback runs while the dialog is open, and its accept() is what lets ExecModal return.
    Application->ExecModal(lDialogo, [&] {
        lBoDialogoActivo = lDialogo.isEnabled() && lBoton->isEnabled();
        lBoFormaInactiva = !lForma.DBQbe1->isEnabled();
        lDialogo.accept();
    });
    EXPECT_TRUE(lBoDialogoActivo);
    EXPECT_TRUE(lBoFormaInactiva);
    EXPECT_TRUE(lForma.DBQbe1->isEnabled());
}

// Text export: one line per record, the exportable fields separated by tabs.
TEST_F(Servicios, TextExport)
{
    TFrmPrueba lForma;
    SClientDataSet lDatos;
    lDatos.FieldDefs().Add(QStringLiteral("NOMBRE"), TFieldType::ftString, 20);
    lDatos.FieldDefs().Add(QStringLiteral("CIUDAD"), TFieldType::ftString, 20);
    // The lower-case audit field is exported for an administrator or when SQLUpperCase is on;
    // otherwise it is left out. The calculated field below is missing from every expected text.
    lDatos.FieldDefs().Add(QStringLiteral("act_usua"), TFieldType::ftString, 10);
    lDatos.AddCalcField(QStringLiteral("CALCULADO"), TFieldType::ftString, 10);
    lDatos.CreateDataSet();
    // The second record has no name or city, yet it must still give a line with its tab, so that
    // each record keeps its place in the file.
    const QStringList lFilas[] = {{"ANA", "TUNJA", "ADMIN"}, {"", "", "ADMIN"}, {"LUIS", "", ""}};
    for (const QStringList& lFila : lFilas) {
        lDatos.Append();
        for (int i = 0; i < lFila.size(); ++i)
            lDatos.Fields()[i]->SetAsString(lFila[i]);
        lDatos.Post();
    }
    lForma.DtsFrm->SetDataSet(&lDatos);
    QTemporaryDir lDir;
    const struct {
        bool administrador, mayusculas;
        QByteArray esperado;
    } casos[] = {
        {false, false, "ANA\tTUNJA\r\n\t\r\nLUIS\t\r\n"},
        {true, false, "ANA\tTUNJA\tADMIN\r\n\t\tADMIN\r\nLUIS\t\t\r\n"},
        {false, true, "ANA\tTUNJA\tADMIN\r\n\t\tADMIN\r\nLUIS\t\t\r\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado.toStdString());
        gBoAdministrador = c.administrador;
        lForma.DBQbe1->SQLUpperCase = c.mayusculas;
        // Record 2 is neither the first nor the last, so finding it current afterwards shows that
        // the export put the position back and did not merely stop at one end.
        lDatos.SetRecNo(2);
        const QString lStArchivo = lDir.filePath(QStringLiteral("salida.txt"));
        lForma.ExportarDatos(1, lStArchivo);
        QFile lArchivo(lStArchivo);
        ASSERT_TRUE(lArchivo.open(QIODevice::ReadOnly));
        EXPECT_EQ(lArchivo.readAll(), c.esperado);
        EXPECT_EQ(lDatos.RecNo(), 2);
        EXPECT_FALSE(lDatos.ControlsDisabled());
    }
    // The folder "falta" does not exist, so the file cannot be created. The failed export must
    // still restore the record, the linked controls and the mouse cursor.
    EXPECT_THROW(lForma.ExportarDatos(1, lDir.filePath(QStringLiteral("falta/salida.txt"))), EFCreateError);
    EXPECT_EQ(lDatos.RecNo(), 2);
    EXPECT_FALSE(lDatos.ControlsDisabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// An administrator's start-up appends the three audit columns, once.
TEST_F(Servicios, AdministratorSeesTheAuditColumns)
{
    // Two starts on the same form catch audit columns being appended again. The user who is not an
    // administrator keeps the three company columns however often the form starts.
    const struct {
        QString usuario, empresaTipo;
        int arranques;
        QStringList columnas;
    } casos[] = {
        {"ADMIN", "1A", 1, {"COD_EMPR", "INI_EMPR", "NOM_EMPR", "ACT_USUA", "ACT_HORA", "ACT_ESTA"}},
        {"ADMIN", "1A", 2, {"COD_EMPR", "INI_EMPR", "NOM_EMPR", "ACT_USUA", "ACT_HORA", "ACT_ESTA"}},
        {"MGOMEZ", "1C", 2, {"COD_EMPR", "INI_EMPR", "NOM_EMPR"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.usuario.toStdString() + " " + std::to_string(c.arranques));
        auto lForma = FormaConSesion(c.usuario, c.empresaTipo);
        // Counts from 1 because FormaConSesion has already done the first start; hiding and
        // showing the form repeats it.
        for (int i = 1; i < c.arranques; ++i) {
            lForma->hide();
            lForma->show();
        }
        auto lModelo = dynamic_cast<TDataSetModel*>(lForma->DBGFrm->model());
        ASSERT_TRUE(lModelo);
        QStringList lColumnas;
        for (int i = 0; i < lModelo->columnCount(); ++i)
            lColumnas << lModelo->fieldAt(i)->FieldName();
        EXPECT_EQ(lColumnas, c.columnas);
    }
}

TEST_F(Servicios, RemoteFunction)
{
    auto lForma = FormaConSesion();
    const struct {
        QVector<Variant> codigos;
        int resultado;
        QString nombre;
        bool conError;
    } casos[] = {{{170}, 0, "COLOMBIA", false}, {{9999}, 1, "", true}};
    for (const auto& c : casos) {
        // Both outputs start with a text, so success has to clear the error and fill the result.
        // Code 170 returns 0 with COLOMBIA in the first element; 9999 returns 1 with an error
        // text, and its output is not examined.
        Variant lVaSalida = QStringLiteral("previa");
        QString lStError = QStringLiteral("previo");
        EXPECT_EQ(lForma->ExecRemoteFunction(QStringLiteral("DiviPol"), Variant(c.codigos), lVaSalida, lStError),
                  c.resultado);
        EXPECT_EQ(lStError.isEmpty(), !c.conError) << lStError.toStdString();
        if (!c.conError) {
            EXPECT_EQ(VarToStr(lVaSalida[0]), c.nombre);
        }
    }
}

// The About dialog shows the session's versions and dates.
TEST_F(Servicios, AboutDialog)
{
    auto lForma = FormaConSesion();
    QString lStTexto;
    // Looks until the dialog is up: the modal bracket processes events first.
    QTimer lCierre;
    // The click below does not return until the dialog closes, so the labels must be read from a
    // timer inside the dialog's own event loop. A tick that comes too early finds no visible
    // dialog and leaves the timer running.
    QObject::connect(&lCierre, &QTimer::timeout, [&] {
        for (QWidget* lVentana : QApplication::topLevelWidgets())
            if (auto lDialogo = qobject_cast<QDialog*>(lVentana); lDialogo && lDialogo->isVisible()) {
                for (QLabel* lLabel : lDialogo->findChildren<QLabel*>())
                    lStTexto += lLabel->text();
                lDialogo->accept();
                lCierre.stop();
            }
    });
    lCierre.start(10);
    lForma->ImgVarnelClick(lForma->ImgVarnel);
    for (const QString& lStParte : {QStringLiteral("Formas de Prueba"), QStringLiteral("VNmTolva"),
                                    QStringLiteral("7.1.0"), gStFechaCliente, QStringLiteral("1.0.0")})
        EXPECT_TRUE(lStTexto.contains(lStParte)) << lStParte.toStdString() << " in " << lStTexto.toStdString();
    // The form must be usable again once the dialog has closed.
    EXPECT_TRUE(lForma->isEnabled());
}

} // namespace
