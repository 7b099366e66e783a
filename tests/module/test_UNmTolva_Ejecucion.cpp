// The run behind "Preliminar": the checks in their order, what a run of the
// empty type does, the template fetch, and screenshots of the form per type.
#include "test_UNmTolva_Entorno.h"

#include "DocxPackage.h"
#include "DbConnection.h"
#include "DocxPackage.h"
#include "LocalAppServer.h"
#include "DataSetModel.h"
#include "SClientDataSet.h"
#include "VLDBQbe.h"
#include "VarnelDBgrid.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QFile>
#include <QPlainTextEdit>
#include <QCursor>
#include <QPushButton>
#include <QTabWidget>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

class Ejecucion : public TEntornoPrincipal {
protected:
    // Every field a run asks for, filled; the selection of the type loaded.
    void Completar(int pInTipo, bool pBoSeleccion = true)
    {
        LlenarCampos(pInTipo);
        f->EdtIdTerce->setText(QStringLiteral("899999284"));
        for (QLineEdit* lEdit : {f->EdtNomTerce, f->EdtApeTerce})
            lEdit->setText(QStringLiteral("X"));
        f->MemConcepto->setPlainText(QStringLiteral("Pago"));
        if (!pBoSeleccion)
            return;
        TVLDBQbe* lBoton = pInTipo == 4 ? f->DBQbe2 : (pInTipo == 7 || pInTipo == 8) ? f->VLDBQbe1 : f->DBQbe1;
        lBoton->Vquery(QString());
        ASSERT_FALSE(lBoton->Dataset()->IsEmpty()) << "type " << pInTipo;
    }

    void Preliminar() { QTest::mouseClick(f->BitBtnPrelimin, Qt::LeftButton); }
};

// One missing value and the message it must cause. The selection is loaded unless a case says
// otherwise, so only the last member can be left out.
struct TCasoChequeo {
    int tipo;
    const char* campo;       // emptied before the run; "" none
    const char* mensaje;
    bool seleccion = true;
};

void PrintTo(const TCasoChequeo& c, std::ostream* os) { *os << "type " << c.tipo << " " << c.campo; }

class Chequeo : public Ejecucion, public testing::WithParamInterface<TCasoChequeo> {};

// Empties the inputs named in a comma-separated list, such as "MemAcuerdo,EdtCiudad". A name the
// form does not have fails the check, so a renamed control cannot turn a case into one that tests
// nothing.
void Vaciar(QWidget* pForma, const QString& pStNombres)
{
    for (const QString& lStNombre : pStNombres.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QWidget* w = pForma->findChild<QWidget*>(lStNombre);
        ASSERT_NE(w, nullptr) << lStNombre.toStdString();
        if (auto e = qobject_cast<QLineEdit*>(w))
            e->clear();
        else if (auto m = qobject_cast<QPlainTextEdit*>(w))
            m->clear();
    }
}

} // namespace

TEST_P(Chequeo, TheFirstMissingValueStopsTheRunWithItsMessage)
{
    const TCasoChequeo& c = GetParam();
    Completar(c.tipo, c.seleccion);
    // Has to come after Completar, which would fill the fields again.
    Vaciar(f, QString::fromLatin1(c.campo));
    // A run that gets past the checks disables this button, as the test of the empty type shows.
    // Finding it still enabled proves that the run stopped before that point.
    f->BitBtnErrores->setEnabled(true);
    Preliminar();
    // The list has exactly one message: the run stops at the first missing value and does not
    // collect them.
    EXPECT_EQ(MensajesMostrados(), QStringList{QString::fromUtf8(c.mensaje)});
    // Nothing else happened: the errors button keeps its state.
    EXPECT_TRUE(f->BitBtnErrores->isEnabled());
}

// Cases with two empty fields pin the order of the checks: with both the acuerdo and the city
// missing, only the acuerdo is reported. The texts are compared exactly, so spelling and trailing
// blanks must match those of the form.
INSTANTIATE_TEST_SUITE_P(
    UNmTolva, Chequeo,
    testing::Values(
        TCasoChequeo{0, "MemAcuerdo,EdtCiudad", "Debe digitar el Acuerdo"},
        TCasoChequeo{1, "MemExp", "Debe digitar quien expide la certificación"},
        // Hidden for types 7 and 8, still required.
        TCasoChequeo{7, "EdtDecreto", "Debe digitar el decreto para el reconocimiento de Pago"},
        TCasoChequeo{0, "EdtCiudad,EdtSeccional", "Debe digitar la ciudad  de expedición "},
        TCasoChequeo{4, "EdtSeccional", "Debe Digitar la seccional"},
        TCasoChequeo{2, "Edtproto", "Debe Digitar el Número de Prototipo"},
        TCasoChequeo{6, "EdtIdTerce", "Debe Digitar la Identificación del Tercero "},
        TCasoChequeo{6, "EdtNomTerce", "Debe Digitar el Nombre del Tercero "},
        TCasoChequeo{6, "EdtApeTerce", "Debe Digitar el Nombre del Tercero "},
        TCasoChequeo{6, "MemConcepto", "Debe Digitar el cocepto "},
        TCasoChequeo{9, "EdtIdentEmpl", "Debe Escojer un Responsable para Resolución"},
        TCasoChequeo{5, "EdtCodRespc", "Debe Escojer un Responsable para la Certificación"},
        // Types 7 and 8 need no certification responsible.
        TCasoChequeo{8, "EdtCodRespc", "Debe selecionar un empleado", false},
        TCasoChequeo{0, "", "Debe selecionar un empleado", false}));

TEST_F(Ejecucion, TheThirdPartyIsOnlyAskedForWithThePayeeSwitchTicked)
{
    Completar(6);
    Vaciar(f, QStringLiteral("EdtIdTerce,MemConcepto"));
    // The page has to be the current one, or the click would not find the check box on screen.
    f->PgcLiqDef->setCurrentWidget(f->TabRetroAct);
    // The box starts ticked: the type 6 cases above get the questions about the third party
    // without touching it. This click therefore unticks it.
    QTest::mouseClick(f->ChkPago, Qt::LeftButton);
    Preliminar();
    // Without the payee the run goes through to the resolution.
    EXPECT_TRUE(MensajesMostrados().isEmpty()) << Mostrados();
}

TEST_F(Ejecucion, TheEmptyTypeChecksStartsTheLogAndProducesNothing)
{
    Completar(9);
    f->EdtCiudad->setText(QStringLiteral(" "));   // one blank passes
    // This and the error flag below are set to the opposite of what is expected, so the checks
    // show that the run itself reset them.
    f->BitBtnErrores->setEnabled(true);
    DtmGnLibre->gBoIndErro = true;
    Preliminar();
    EXPECT_TRUE(MensajesMostrados().isEmpty()) << Mostrados();
    EXPECT_FALSE(f->BitBtnErrores->isEnabled());
    EXPECT_FALSE(DtmGnLibre->gBoIndErro);
    EXPECT_TRUE(gBoVistaPrev);
    // The template is not fetched for this type, although the run went through all its checks.
    EXPECT_FALSE(QDir(f->RutaTrabajoLocal()).exists(QStringLiteral("VRCesadef.doc")));
}

TEST_F(Ejecucion, APrototypeNarrowsTheBasesStatements)
{
    Completar(0);
    // Set after Completar, directly in the variable the statements are built from.
    gInCodProt = 2;
    Preliminar();
    const QStringList lBases = DtmNmTolva->QryNmBases->SQL().Lines();
    ASSERT_EQ(lBases.size(), 3) << Mostrados();
    // The condition stands between the statement and its order by, and the number is written into
    // the text instead of being passed as a parameter.
    EXPECT_EQ(lBases[1], QStringLiteral(" and a.cod_prot = 2"));
    EXPECT_EQ(lBases[2], QStringLiteral(" order by a.cod_conc"));
    EXPECT_EQ(DtmNmTolva->QrySumBase->SQL().Lines().value(1), QStringLiteral(" and cod_prot = 2"));
    EXPECT_EQ(DtmNmTolva->QryNmBases->Params().Count(), 5);
}

TEST_F(Ejecucion, RetroactiveRunsFetchTheirTemplateAndWriteTheResolution)
{
    // Each type is paired with the one template its run must bring: 5 with VRetroDef.doc and 6
    // with VRetroPar.doc.
    for (const auto& [lInTipo, lStPlantilla] : {std::pair{5, "VRetroDef.doc"}, std::pair{6, "VRetroPar.doc"}}) {
        Completar(lInTipo);
        // Without the payee the identification is not converted, so the "X" that Completar typed
        // does no harm.
        f->ChkPago->setChecked(false);
        // Emptied on each pass, so that what the first type showed is not counted against the
        // second.
        m_cajas.clear();
        Preliminar();
        EXPECT_TRUE(MensajesMostrados().isEmpty()) << Mostrados();
        EXPECT_TRUE(QDir(f->RutaTrabajoLocal()).exists(QString::fromLatin1(lStPlantilla))) << lStPlantilla;
        // The run must end with Word open and shown to the user.
        EXPECT_TRUE(gVaWordApp && gVaWordApp->Visible());
    }
}

// A payee identification that is no plain number reaches the user naming
// the field, before anything is read or written.
TEST_F(Ejecucion, APartialRetroactiveRunWithAPayeeIdThatIsNoNumberSaysSo)
{
    Completar(6);
    f->ChkPago->setChecked(true);
    f->EdtIdTerce->setText(QStringLiteral("X"));
    DtmNmTolva->QryNmTolva->SetFilter(QStringLiteral("Cod_empl = 19876123"));   // the employee with a garnishment
    DtmNmTolva->QryNmTolva->SetFiltered(true);
    Preliminar();
    EXPECT_EQ(MensajesMostrados(), QStringList{QStringLiteral(
                                       "Identificación del Tercero: 'X' debe tener solo dígitos y no pasar de 2147483647")});
}

TEST_F(Ejecucion, ADefinitiveRunFetchesBothTemplatesIntoTheWorkFolder)
{
    Completar(0);
    Preliminar();
    EXPECT_TRUE(MensajesMostrados().isEmpty()) << Mostrados();
    const QDir lTrabajo(f->RutaTrabajoLocal());
    // The work folder must lie below the root of the tests, so that the templates fetched here
    // stay out of any other folder.
    EXPECT_TRUE(lTrabajo.absolutePath().startsWith(RaizPruebas().path()));
    EXPECT_TRUE(lTrabajo.absolutePath().endsWith(QStringLiteral("Halvard/Varnel/VNmTolva")));
    EXPECT_TRUE(lTrabajo.exists(QStringLiteral("VRCesadef.doc")));
    EXPECT_TRUE(lTrabajo.exists(QStringLiteral("VCertifCesaDef.doc")));
    // The folder is also left in the global variable, which has to agree with what the form
    // reports.
    EXPECT_EQ(gStRutaPlan, f->RutaTrabajoLocal());
}

// The documents each new type writes for the first selected row, under the
// names the run gives them: type 4 its resolution and certificate.
TEST_F(Ejecucion, TheNewTypesWriteTheirDocumentsForTheFirstSelectedRow)
{
    const QDir lDocumentos(RaizPruebas().path() + QStringLiteral("/Documents"));
    for (int lInTipo : {4, 7, 8}) {
        SCOPED_TRACE(lInTipo);
        Completar(lInTipo);
        m_cajas.clear();
        // The error log is emptied along with the boxes, so each type is judged by its own
        // messages.
        QFile::remove(m_logErrores);
        SClientDataSet* lQry = lInTipo == 4 ? DtmNmTolva->QryNmCespa : DtmNmTolva->QryNmcontr;
        lQry->First();
        // Taken from the first row before the cursor moves. The run names the file with the names,
        // a blank and the surnames, and the fields that hold them differ between type 4 and the
        // other two.
        const QString lStNombre =
            lInTipo == 4 ? lQry->FieldByName(QStringLiteral("DtfNomEmpl"))->AsString() + QLatin1Char(' ')
                               + lQry->FieldByName(QStringLiteral("DtfApeEmpl"))->AsString()
                         : lQry->FieldByName(QStringLiteral("NOM_EMPL"))->AsString() + QLatin1Char(' ')
                               + lQry->FieldByName(QStringLiteral("APE_EMPL"))->AsString();
        lQry->Last();   // the run documents the first row whatever the current one
        Preliminar();
        QCoreApplication::processEvents();
        EXPECT_TRUE(MensajesMostrados().isEmpty()) << Mostrados();
        EXPECT_TRUE(lDocumentos.exists(lStNombre + QStringLiteral(".docx"))) << lDocumentos.entryList().join(", ").toStdString();
        if (lInTipo == 4) {
            EXPECT_TRUE(lDocumentos.exists(QStringLiteral("Certificado... ") + lStNombre + QStringLiteral(".docx")));
        }
        // The document variable for the name is called NomEmplec for type 4 and NomEmple for types
        // 7 and 8. It is read from the document the run left as the current one.
        const QString lStVariable = lInTipo == 4 ? QStringLiteral("NomEmplec") : QStringLiteral("NomEmple");
        EXPECT_EQ(gVaWordDoc.Variables().Item(lStVariable).Value(), lStNombre);
    }
}

// A date of death that is no date reaches the user with its message; the
// document just opened is closed and nothing is shown.
TEST_F(Ejecucion, ADateOfDeathThatIsNoDateShowsItsMessageAndClosesTheDocument)
{
    Completar(8);
    f->EdtFecFall->setText(QStringLiteral("31/02/2025"));
    Preliminar();
    EXPECT_EQ(MensajesMostrados(), QStringList{QStringLiteral("Fecha de Fallecimiento: '31/02/2025' no es una fecha válida")});
    EXPECT_THROW(gVaWordDoc.Variables().Count(), Exception);   // closed without saving
    EXPECT_FALSE(gVaWordApp->Visible());
}

// A run that fails once its document is saved under the employee's name
// leaves no such file, and an earlier document of that name as it was; the
// next good run leaves the filled document there.
TEST_F(Ejecucion, AFailedRunLeavesNoHalfWrittenDocumentAndKeepsTheOldOne)
{
    const QDir lDocumentos(RaizPruebas().path() + QStringLiteral("/Documents"));
    const QByteArray lAnterior("resolución anterior del mismo empleado");
    for (const bool lBoAnterior : {false, true}) {
        SCOPED_TRACE(lBoAnterior ? "an old document there" : "no old document");
        Completar(8);
        m_cajas.clear();
        QFile::remove(m_logErrores);
        SClientDataSet* lQry = DtmNmTolva->QryNmcontr;
        lQry->First();
        const QString lStNombre = lQry->FieldByName(QStringLiteral("NOM_EMPL"))->AsString() + QLatin1Char(' ')
                                  + lQry->FieldByName(QStringLiteral("APE_EMPL"))->AsString();
        const QString lStArchivo = lDocumentos.filePath(lStNombre + QStringLiteral(".docx"));
        QFile::remove(lStArchivo);
        QFile::remove(lDocumentos.filePath(lStNombre + QStringLiteral(" (2).docx")));
        if (lBoAnterior) {
            ASSERT_TRUE(lDocumentos.mkpath(QStringLiteral(".")));
            QFile lViejo(lStArchivo);
            ASSERT_TRUE(lViejo.open(QIODevice::WriteOnly));
            lViejo.write(lAnterior);
        }

        f->EdtFecFall->setText(QStringLiteral("31/02/2025"));
        Preliminar();
        QCoreApplication::processEvents();
        ASSERT_EQ(MensajesMostrados(), QStringList{QStringLiteral("Fecha de Fallecimiento: '31/02/2025' no es una fecha válida")});
        QFile lQueda(lStArchivo);
        if (lBoAnterior) {
            ASSERT_TRUE(lQueda.open(QIODevice::ReadOnly));
            EXPECT_EQ(lQueda.readAll(), lAnterior);
            lQueda.close();
        } else {
            EXPECT_FALSE(lQueda.exists());
        }
        EXPECT_EQ(lDocumentos.entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden), QStringList());

        m_cajas.clear();
        QFile::remove(m_logErrores);
        f->EdtFecFall->setText(QStringLiteral("01/02/2025"));
        Preliminar();
        QCoreApplication::processEvents();
        EXPECT_TRUE(MensajesMostrados().isEmpty()) << Mostrados();
        // An old document stays as it was; the new one goes beside it.
        const QString lStLleno = gVaWordDoc.FullName();
        if (lBoAnterior) {
            EXPECT_EQ(lStLleno, lDocumentos.filePath(lStNombre + QStringLiteral(" (2).docx")));
            QFile lViejo(lStArchivo);
            ASSERT_TRUE(lViejo.open(QIODevice::ReadOnly));
            EXPECT_EQ(lViejo.readAll(), lAnterior);
        } else {
            EXPECT_EQ(lStLleno, lStArchivo);
        }
        DocxPackage lLleno;
        ASSERT_TRUE(lLleno.Read(lStLleno));
        EXPECT_TRUE(QString::fromUtf8(lLleno.Part("word/document.xml")).contains(lStNombre));
        EXPECT_EQ(lDocumentos.entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden), QStringList());
    }
}

namespace {

// A folder no file can be added to while this lives: by its mode for a user;
// for root, whom modes do not stop, by the file system's immutable flag.
class TCarpetaCerrada {
public:
    explicit TCarpetaCerrada(const QString& pStRuta) : m_ruta(pStRuta)
    {
        if (geteuid() != 0) {
            m_cerrada = QFile::setPermissions(m_ruta, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            m_razon = QStringLiteral("permiso denegado");
            return;
        }
        m_razon = QString::fromUtf8("operación no permitida");
        m_fd = ::open(QFile::encodeName(m_ruta).constData(), O_RDONLY | O_DIRECTORY);
        int lInMarcas = 0;
        if (m_fd >= 0 && ::ioctl(m_fd, FS_IOC_GETFLAGS, &lInMarcas) == 0) {
            lInMarcas |= FS_IMMUTABLE_FL;
            m_cerrada = ::ioctl(m_fd, FS_IOC_SETFLAGS, &lInMarcas) == 0;
        }
    }
    ~TCarpetaCerrada()
    {
        if (m_fd >= 0) {
            int lInMarcas = 0;
            if (::ioctl(m_fd, FS_IOC_GETFLAGS, &lInMarcas) == 0) {
                lInMarcas &= ~FS_IMMUTABLE_FL;
                ::ioctl(m_fd, FS_IOC_SETFLAGS, &lInMarcas);
            }
            ::close(m_fd);
        } else {
            QFile::setPermissions(m_ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }
    bool Cerrada() const { return m_cerrada; }
    // What the system answers to a file made in it.
    QString Razon() const { return m_razon; }

private:
    QString m_ruta;
    int m_fd = -1;
    bool m_cerrada = false;
    QString m_razon;
};

} // namespace

// The templates load, the document cannot be saved: the user is told that,
// with the document's path and the system's reason, not a template failure.
// A template that does not load names the folder it was taken from.
TEST_F(Ejecucion, ASaveFailureAndATemplateFailureAreEachToldAsWhatTheyAre)
{
    const QString lStDocumentos = RaizPruebas().path() + QStringLiteral("/Documents");
    for (int lInTipo : {8, 2}) {
        SCOPED_TRACE(lInTipo);
        Completar(lInTipo);
        f->EdtFecreso->setText(QStringLiteral("15/01/2026"));   // the year-end merge asks for it
        f->RutaTrabajoLocal();   // the work folder below it is there before it closes
        QFile::remove(m_logErrores);
        {
            TCarpetaCerrada lCerrada(lStDocumentos);
            if (!lCerrada.Cerrada())
                GTEST_SKIP() << "this file system has no way to refuse new files";
            Preliminar();
            ASSERT_EQ(MensajesMostrados().size(), 1) << Mostrados();
            const QString lStMensaje = MensajesMostrados()[0];
            EXPECT_TRUE(lStMensaje.startsWith(QStringLiteral("No se pudo guardar el documento ")
                                              + QDir::toNativeSeparators(lStDocumentos) + QDir::separator()))
                << lStMensaje.toStdString();
            EXPECT_TRUE(lStMensaje.endsWith(QStringLiteral(".docx: ") + lCerrada.Razon())) << lStMensaje.toStdString();
        }
    }

    auto lBase = TDbConnection::OpenSQLite(EmbeddedDatabasePath());
    // Kept aside under another name: the other tests of this process find it again.
    lBase->Execute(QStringLiteral("UPDATE SV_PLANT SET NOM_ARCH = 'guardada.doc' WHERE NOM_ARCH = 'VRCesaExfalle.doc'"));
    lBase->Execute(QStringLiteral("INSERT INTO SV_PLANT (NOM_ARCH, CON_ARCH) VALUES ('VRCesaExfalle.doc', X'0102')"));
    Completar(8);
    QFile::remove(m_logErrores);
    Preliminar();
    lBase->Execute(QStringLiteral("DELETE FROM SV_PLANT WHERE NOM_ARCH = 'VRCesaExfalle.doc'"));
    lBase->Execute(QStringLiteral("UPDATE SV_PLANT SET NOM_ARCH = 'VRCesaExfalle.doc' WHERE NOM_ARCH = 'guardada.doc'"));
    EXPECT_EQ(MensajesMostrados(),
              QStringList{QStringLiteral("No se Cargo el Archivo de Word VRCesaExfalle.docVerifique que la plantilla este en la ruta ")
                          + QDir::toNativeSeparators(QDir::cleanPath(f->RutaTrabajoLocal()))});
}

// The window is busy for the whole run: a box the year-end merge shows on its
// way sees the wait cursor, which goes when the run ends, done or failed.
TEST_F(Ejecucion, TheRunShowsTheWaitCursorUntilItEnds)
{
    const struct {
        const char* caso;
        QPushButton* TFrmNmTolva::*boton;
        const char* fecha;       // the resolution date typed
        bool falla;
    } casos[] = {{"Preliminar", &TFrmNmTolva::BitBtnPrelimin, "15/01/2026", false},
                 {"Imprimir", &TFrmNmTolva::BitBtnImprimir, "15/01/2026", false},
                 {"a run that fails", &TFrmNmTolva::BitBtnPrelimin, "31/02/2026", true}};
    QDir().mkpath(m_suite + QStringLiteral("/Nubo/nm/wrk"));   // where the merge writes its data source
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Completar(2);
        f->EdtFecreso->setText(QString::fromLatin1(c.fecha));
        QStringList lCursores;
        SetMessageBoxHandler([&lCursores](const TMessageBoxRequest& r) {
            const QCursor* lCursor = QApplication::overrideCursor();
            lCursores << r.Text + QStringLiteral(": ") + (lCursor && lCursor->shape() == Qt::WaitCursor ? "espera" : "normal");
            return int(mrOk);
        });
        QFile::remove(m_logErrores);
        QTest::mouseClick(f->*c.boton, Qt::LeftButton);
        if (c.falla)
            EXPECT_EQ(MensajesMostrados().size(), 1) << Mostrados();
        else
            EXPECT_EQ(lCursores, QStringList{QStringLiteral("Se Genero el Reporte con Errores. Por Favor Verifique: espera")})
                << Mostrados();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// A failure closes only what the failed step opened: a resolution the run
// completed before it stays with the user, shown and filled in its file; a
// document the failed step had started is closed and its Word quit.
TEST_F(Ejecucion, AFailedStepClosesOnlyTheDocumentItOpened)
{
    // One way to make a run of type 0 fail. preparar is called after Completar, so what it spoils
    // is not filled in again.
    struct TCaso {
        const char* nombre;
        std::function<void(TFrmNmTolva*)> preparar;
        const char* mensaje;     // the start of what the user is told
        bool resolucionQueda;    // the completed resolution stays open and is shown
    };
    const TCaso casos[] = {
        {"certificate template missing",
         [](TFrmNmTolva*) {
             // Renamed, not deleted: the other tests of this process find it again.
             TDbConnection::OpenSQLite(EmbeddedDatabasePath())
                 ->Execute(QStringLiteral("UPDATE SV_PLANT SET NOM_ARCH = 'oculto.doc' WHERE NOM_ARCH = 'VCertifCesaDef.doc'"));
         },
         "Error al recuperar el archivo: ", true},
        {"resolution date that is no date", [](TFrmNmTolva* pForma) { pForma->EdtFecreso->setText(QStringLiteral("31/02/2025")); },
         "", false},
        {"cut-off date that is no date", [](TFrmNmTolva* pForma) { pForma->Edtfecpago->setText(QStringLiteral("xx")); }, "", false},
    };
    // The script below adds the path of each document it is given to this file, next to itself.
    // Two opened documents would give two lines and fail the comparison with the single expected
    // path.
    const QString lStAbiertos = RaizPruebas().filePath(QStringLiteral("abiertos.txt"));
    const QString lStAbrir = RaizPruebas().filePath(QStringLiteral("abrir.sh"));
    QFile lScript(lStAbrir);
    ASSERT_TRUE(lScript.open(QIODevice::WriteOnly));
    lScript.write("echo \"$1\" >> \"$(dirname \"$0\")/abiertos.txt\"\n");
    lScript.close();
    // The command stands in for the program that would open the document, so the test can read
    // which file was shown without starting one.
    Guardar("VNM_OPEN_COMMAND", ("/bin/sh " + lStAbrir + " {file}").toUtf8());
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Completar(0);
        c.preparar(f);
        QFile::remove(m_logErrores);
        // Removed before each case, so that a path recorded by an earlier one cannot pass for this
        // one's.
        QFile::remove(lStAbiertos);
        Preliminar();
        // The template's name is restored right after the run and before the first ASSERT, which
        // could leave the test early. In the other two cases no row is called oculto.doc and the
        // statement changes nothing.
        TDbConnection::OpenSQLite(EmbeddedDatabasePath())
            ->Execute(QStringLiteral("UPDATE SV_PLANT SET NOM_ARCH = 'VCertifCesaDef.doc' WHERE NOM_ARCH = 'oculto.doc'"));
        ASSERT_EQ(MensajesMostrados().size(), 1) << Mostrados();
        EXPECT_TRUE(MensajesMostrados()[0].startsWith(QString::fromUtf8(c.mensaje))) << Mostrados();
        ASSERT_TRUE(gVaWordApp);
        // With the certificate template missing, the resolution is already complete and one
        // document stays open. With a bad date the resolution itself fails and none is left.
        EXPECT_EQ(gVaWordApp->Documents().Count(), c.resolucionQueda ? 1 : 0)
            << "the failed step's document is closed and its Word quit; a completed one stays";
        // The remaining checks concern the file of a completed resolution, which the other cases
        // do not have.
        if (!c.resolucionQueda)
            continue;
        const QString lStResolucion = gVaWordDoc.FullName();
        EXPECT_TRUE(lStResolucion.endsWith(QStringLiteral("JOSE ALFREDO MARTINEZ RODRIGUEZ.docx"))) << lStResolucion.toStdString();
        // The open command runs as a process of its own and may finish after the run has returned,
        // so its file is waited for, up to 60 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(lStAbiertos); }, 60000));
        QFile lAbiertos(lStAbiertos);
        ASSERT_TRUE(lAbiertos.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(lAbiertos.readAll()).trimmed(), lStResolucion);
        DocxPackage lPaquete;
        ASSERT_TRUE(lPaquete.Read(lStResolucion));
        EXPECT_TRUE(lPaquete.Part("word/document.xml").contains("EL NOTIFICADOR")) << "the file holds the filled resolution";
    }
}

namespace {

// The controls of a page as the user sees them: the page's own and those of its groups.
QWidgetList ControlesDePagina(QWidget* pPagina)
{
    // Goes down one level only: the page's direct children and, for a group box, the direct
    // children of the group. The group and its controls both end up in the list.
    QWidgetList lControles;
    for (QWidget* w : pPagina->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isHidden and not isVisible: a control on a page that is not the current one is never
        // visible, but it counts as hidden only when it was hidden itself.
        if (w->isHidden())
            continue;
        lControles << w;
        if (qobject_cast<QGroupBox*>(w))
            for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!c->isHidden())
                    lControles << c;
    }
    return lControles;
}

QRect EnPagina(QWidget* pControl, QWidget* pPagina)
{
    // Brings the controls of a group into the page's coordinates, so they can be compared with
    // those that stand directly on the page.
    return QRect(pControl->mapTo(pPagina, QPoint(0, 0)), pControl->size());
}

TVarnelDBgrid* GrillaDelTipo(TFrmNmTolva* f, int pInTipo)
{
    // The same split as in Completar, which loads the selection these grids show: type 4, types 7
    // and 8, and the others.
    return pInTipo == 4 ? f->VDgNmcespa : (pInTipo == 7 || pInTipo == 8) ? f->VDgNmcontr : f->DBGFrm;
}

// Records the grid's viewport holds whole.
int FilasEnteras(TVarnelDBgrid* pGrilla) { return pGrilla->viewport()->height() / pGrilla->rowHeight(0); }

// Writes a picture such as FrmNmTolva_tipo4.png into a folder two levels above the test program,
// creating the folder if needed.
void GuardarCaptura(QWidget* pForma, const QString& pStNombre)
{
    const QString lStCarpeta = QCoreApplication::applicationDirPath() + QStringLiteral("/../../screenshots");
    QDir().mkpath(lStCarpeta);
    EXPECT_TRUE(pForma->grab().save(lStCarpeta + QStringLiteral("/FrmNmTolva_%1.png").arg(pStNombre)));
}

} // namespace

TEST_F(Ejecucion, AtTheDefaultSizeEveryTypeShowsItsInputsAndSevenRecordsWithoutScrolling)
{
    // The expectations below hold for this size only, so another starting size stops the test at
    // once.
    ASSERT_EQ(f->size(), QSize(675, 600));
    for (int lInTipo = 0; lInTipo <= 8; ++lInTipo) {
        SCOPED_TRACE(lInTipo);
        Completar(lInTipo);
        // Types 5 and 6 are looked at on the retroactive page, the others on the page with the
        // general data.
        f->PgcLiqDef->setCurrentWidget(lInTipo == 5 || lInTipo == 6 ? f->TabRetroAct : f->TabsDatosA);
        QCoreApplication::processEvents();
        EXPECT_FALSE(f->ScBFrm->verticalScrollBar()->isVisible());
        EXPECT_FALSE(f->ScBFrm->horizontalScrollBar()->isVisible());
        TVarnelDBgrid* lGrilla = GrillaDelTipo(f, lInTipo);
        // The whole-number division leaves out a record that is only partly shown: with rows of
        // 20, a viewport 159 high counts as 7.
        EXPECT_GE(FilasEnteras(lGrilla), 7) << lGrilla->viewport()->height();
        // Every shown control of every shown page lies whole inside its page, over no other.
        for (int i = 0; i < f->PgcLiqDef->count(); ++i) {
            QWidget* lPagina = f->PgcLiqDef->widget(i);
            if (!f->PgcLiqDef->isTabVisible(i))
                continue;
            const QWidgetList lControles = ControlesDePagina(lPagina);
            for (QWidget* a : lControles) {
                // The bounds come from the current page, because Qt lays out the page on show, and
                // one never shown may still have another size.
                EXPECT_TRUE(QRect(QPoint(0, 0), f->PgcLiqDef->currentWidget()->size()).contains(EnPagina(a, lPagina)))
                    << a->objectName().toStdString();
                // Comparing the pointers takes each pair once and leaves out a control with
                // itself. A group naturally overlaps the controls inside it, so pairs of parent
                // and child are left out too.
                for (QWidget* b : lControles)
                    if (a < b && a != b->parentWidget() && b != a->parentWidget())
                        EXPECT_FALSE(EnPagina(a, lPagina).intersects(EnPagina(b, lPagina)))
                            << a->objectName().toStdString() << " " << b->objectName().toStdString();
            }
        }
        GuardarCaptura(f, QStringLiteral("tipo%1").arg(lInTipo));
    }
}

TEST_F(Ejecucion, TheGridTakesTheHeightTheWindowGainsAndTheFormScrollsOnlyBelowWhatFits)
{
    // One type for each of the three grids.
    for (int lInTipo : {0, 4, 7}) {
        SCOPED_TRACE(lInTipo);
        // The pass before ended at 640 by 450, so the default size is restored before the
        // reference heights are taken.
        f->resize(675, 600);
        Completar(lInTipo);
        QCoreApplication::processEvents();
        TVarnelDBgrid* lGrilla = GrillaDelTipo(f, lInTipo);
        const int lInAltoPaginas = f->PgcLiqDef->height();
        const int lInAltoGrilla = lGrilla->height();

        f->resize(900, 750);
        QCoreApplication::processEvents();
        EXPECT_EQ(f->PgcLiqDef->height(), lInAltoPaginas);
        // The window grows from 600 to 750, and the pages keep their height, so the whole gain of
        // 150 has to reach the grid.
        EXPECT_GE(lGrilla->height() - lInAltoGrilla, 150);
        EXPECT_FALSE(f->ScBFrm->verticalScrollBar()->isVisible());
        GuardarCaptura(f, QStringLiteral("tipo%1_900x750").arg(lInTipo));

        // Smaller than what fits: the form scrolls, the grid keeps three records.
        f->resize(640, 450);
        QCoreApplication::processEvents();
        EXPECT_TRUE(f->ScBFrm->verticalScrollBar()->isVisible());
        // The pages do not shrink either: the grid gives up height down to three records, and
        // below that the form scrolls.
        EXPECT_EQ(f->PgcLiqDef->height(), lInAltoPaginas);
        EXPECT_GE(FilasEnteras(lGrilla), 3);
        GuardarCaptura(f, QStringLiteral("tipo%1_640x450").arg(lInTipo));
    }
}

TEST_F(Ejecucion, AmountsAndNumbersStandRightDatesAndTextsLeft)
{
    // One number, one date and one text column per grid. Type 7 names no date column, and its
    // check is skipped.
    const struct {
        int tipo;
        const char *numero, *fecha, *texto;
    } casos[] = {{0, "VAL_PCES", "FEC_DESD", "DtfNomEmpl"}, {4, "VAL_PCES", "FEC_AUTO", "DtfApeEmpl"},
                 {7, "COD_EMPL", "", "NOM_EMPL"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        Completar(c.tipo);
        TVarnelDBgrid* lGrilla = GrillaDelTipo(f, c.tipo);
        // The grid hands out its model as a general Qt model; the cast is needed for fieldAt,
        // which tells the field behind a column.
        auto lModelo = static_cast<TDataSetModel*>(lGrilla->model());
        auto Alineacion = [&](const char* pStCampo) {
            // Looks for the column by its field name, ignoring case, and reads the alignment from
            // row 0, which exists because Completar insists on a selection with rows. The mask
            // drops the vertical part, which would otherwise spoil the comparison.
            for (int lInColumna = 0; lInColumna < lModelo->columnCount(); ++lInColumna)
                if (lModelo->fieldAt(lInColumna)->FieldName().compare(QLatin1String(pStCampo), Qt::CaseInsensitive) == 0)
                    return Qt::Alignment(lModelo->index(0, lInColumna).data(Qt::TextAlignmentRole).toInt())
                           & Qt::AlignHorizontal_Mask;
            // A missing column is reported by name. The empty alignment returned afterwards
            // matches neither left nor right, so it cannot pass for a good one.
            ADD_FAILURE() << "no column " << pStCampo;
            return Qt::Alignment();
        };
        EXPECT_EQ(Alineacion(c.numero), Qt::AlignRight);
        if (*c.fecha)
            EXPECT_EQ(Alineacion(c.fecha), Qt::AlignLeft);
        EXPECT_EQ(Alineacion(c.texto), Qt::AlignLeft);
    }
}
