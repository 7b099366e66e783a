/*
 * Checks what a report form's start-up does to the components placed on it, and how its grid and
 * focus behave afterwards. The start-up tests fill the session globals, build a form and show it,
 * because showing is what runs the start-up; they then stop at once if the error log has an entry,
 * since later checks would mean nothing on a half-started form. Glyphs are compared as rendered
 * pixels and hints through the text of the form's hint panel. The colour test calls the handlers
 * directly on a form that is not shown.
 */
#include "test_UPARAREP_Entorno.h"

#include "SysUtils.h"
#include "VNavegador.h"
#include "VPField.h"
#include "VPQuery.h"
#include "VarnelDBgrid.h"
#include "VlFecha.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// A form with the suite's components that the start-up decorates and connects.
class TFrmConComponentes : public TFrmPrueba {
public:
    TFrmConComponentes()
    {
        // These must exist before show(), so that the start-up finds them among the form's
        // children.
        VpfEmpleado = new TVPField(this);
        VpqConsulta = new TVPQuery(this);
        VlFecha1 = new TVlFecha(this);
        DBQbe2 = new TVLDBQbe(this);
        VNavegador1 = new TVNavegador(this);
    }
    TVPField* VpfEmpleado;
    TVPQuery* VpqConsulta;
    TVlFecha* VlFecha1;
    TVLDBQbe* DBQbe2;
    TVNavegador* VNavegador1;
};

// QIcon has no equality operator, so icons are compared by the image they render. The size matches
// the 28 by 28 buttons the start-up is expected to leave.
QImage Imagen(const QIcon& pIcono)
{
    return pIcono.pixmap(28, 28).toImage();
}

class Componentes : public TEntornoForma {
protected:
    // The hint panel after the mouse enters the control.
    static QString HintAlEntrar(TfrmFormaReporte& pForma, QWidget* pControl)
    {
        // The status tip is the source of the hint. The panel gets a different text first, so a
        // control that is not hooked shows up as an unchanged "previo". sendEvent delivers at
        // once, so the panel can be read straight after it.
        pControl->setStatusTip(QStringLiteral("hint propio"));
        pForma.PnlHint->setText(QStringLiteral("previo"));
        QEvent lEntra(QEvent::Enter);
        QCoreApplication::sendEvent(pControl, &lEntra);
        return pForma.PnlHint->text();
    }
};

TEST_F(Componentes, StartUpDecoratesAndConnectsThem)
{
    GlobalesDeCarga(QStringLiteral("ADMIN"), kClaveDemo, QStringLiteral("1A"));
    TFrmConComponentes lForma;
    lForma.show();
    ASSERT_TRUE(ErroresMostrados().isEmpty()) << Mostrados();

    // The date control takes a glyph and a size like the others but is not hooked to the hint
    // panel, so its row expects "previo" to survive.
    const struct {
        QAbstractButton* boton;
        QString glifo;
        bool conHint;
    } casos[] = {
        {lForma.VpfEmpleado, "VPFIELD", true},
        {lForma.VpqConsulta, "VPQUERY", true},
        {lForma.VlFecha1, "FECHA", false},
        {lForma.DBQbe2, "QBE", true},
        {lForma.NotasVarnel, "NOTAS", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.glifo.toStdString());
        EXPECT_EQ(Imagen(c.boton->icon()), Imagen(GlyphRecurso(c.glifo)));
        EXPECT_EQ(c.boton->size(), QSize(28, 28));
        EXPECT_EQ(HintAlEntrar(lForma, c.boton), c.conHint ? QStringLiteral("hint propio") : QStringLiteral("previo"));
    }
    // The form's own selection button keeps its caption and size.
    EXPECT_TRUE(lForma.DBQbe1->icon().isNull());
    EXPECT_FALSE(lForma.DBQbe1->isFlat());

    EXPECT_EQ(lForma.VNavegador1->height(), 28);
    EXPECT_EQ(lForma.VNavegador1->Hints.Lines(), BtnHintOpcion);
    EXPECT_EQ(BtnHintOpcion.size(), 12);
    // The navigator's buttons are hooked one by one, so the event goes to an inner button and not
    // to the navigator itself.
    EXPECT_EQ(HintAlEntrar(lForma, lForma.VNavegador1->Boton(nbNext)), QStringLiteral("hint propio"));

    EXPECT_EQ(lForma.VpfEmpleado->Servidor, lForma.DCOMCnction);
    EXPECT_EQ(lForma.VpqConsulta->Servidor, lForma.DCOMCnction);
    // The program code is empty after GlobalesDeCarga and is set in TFrmPrueba::FormCreate, so
    // this value shows that the components are connected after that assignment.
    EXPECT_EQ(lForma.VpqConsulta->CodPrograma, QStringLiteral("VNmTolva"));
    EXPECT_EQ(lForma.VpqConsulta->CodUsuario, QStringLiteral("ADMIN"));
    EXPECT_EQ(lForma.NotasVarnel->Servidor, lForma.DCOMCnction);
    EXPECT_EQ(lForma.NotasVarnel->CodUsuario, QStringLiteral("ADMIN"));
    // The start-up takes the notes key from the form's object name, and builds the tool tip as
    // "Notas " plus TituloForma.
    EXPECT_EQ(lForma.NotasVarnel->Forma, QStringLiteral("FrmPrueba"));
    EXPECT_EQ(lForma.NotasVarnel->toolTip(), QStringLiteral("Notas Formas de Prueba"));
}

// The notes button shows whether the user left notes on the form.
TEST_F(Componentes, NotesGlyph)
{
    for (const bool lBoConNotas : {false, true}) {
        SCOPED_TRACE(lBoConNotas);
        GlobalesDeCarga(QStringLiteral("ADMIN"), kClaveDemo, QStringLiteral("1A"));
        TFrmPrueba lForma;
        // The notes are saved before show(), when the start-up has not yet filled in form and
        // user, so both are set by hand. They must equal the values the start-up will use, or it
        // would look up other notes.
        lForma.NotasVarnel->Forma = QStringLiteral("FrmPrueba");
        lForma.NotasVarnel->CodUsuario = QStringLiteral("ADMIN");
        lForma.NotasVarnel->GuardarNotas(lBoConNotas ? QStringLiteral("revisar la empresa 2") : QString());
        lForma.show();
        ASSERT_TRUE(ErroresMostrados().isEmpty()) << Mostrados();
        EXPECT_EQ(Imagen(lForma.NotasVarnel->icon()),
                  Imagen(GlyphRecurso(lBoConNotas ? QStringLiteral("NOTASB") : QStringLiteral("NOTAS"))));
    }
    // If both glyphs rendered alike, the comparison in the loop would pass whichever one the form
    // chose.
    EXPECT_NE(Imagen(GlyphRecurso(QStringLiteral("NOTAS"))), Imagen(GlyphRecurso(QStringLiteral("NOTASB"))));
}

// Tab moves through the form's controls; inside the grid it moves between cells.
TEST_F(Componentes, TabNavigation)
{
    // Not an administrator: the grid keeps the default columns of its dataset.
    GlobalesDeCarga(QStringLiteral("MGOMEZ"), kClaveDemo, QStringLiteral("2C"));
    TFrmPrueba lForma;
    lForma.show();
    ASSERT_TRUE(ErroresMostrados().isEmpty()) << Mostrados();
    SClientDataSet lDatos;
    lDatos.FieldDefs().Add(QStringLiteral("A"), TFieldType::ftString, 5);
    lDatos.FieldDefs().Add(QStringLiteral("B"), TFieldType::ftString, 5);
    lDatos.CreateDataSet();
    for (int i = 0; i < 2; ++i) {
        lDatos.Append();
        lDatos.Fields()[0]->SetAsString(QStringLiteral("a"));
        lDatos.Post();
    }
    lForma.DtsFrm->SetDataSet(&lDatos);
    lForma.DBGFrm->SetDataSource(lForma.DtsFrm);
    // QApplication::focusWidget() answers for the active window, so without this the focus checks
    // could see null.
    QApplication::setActiveWindow(&lForma);

    auto Tecla = [](QWidget* pDestino, int pTecla, Qt::KeyboardModifiers pMods) {
        QKeyEvent lTecla(QEvent::KeyPress, pTecla, pMods);
        QApplication::sendEvent(pDestino, &lTecla);
    };
    lForma.BitBtnPrelimin->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), lForma.BitBtnPrelimin);
    Tecla(lForma.BitBtnPrelimin, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(QApplication::focusWidget(), lForma.BitBtnImprimir);
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
    Tecla(lForma.BitBtnImprimir, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), lForma.BitBtnPrelimin);

    lForma.DBGFrm->setFocus();
    lForma.DBGFrm->setCurrentIndex(lForma.DBGFrm->model()->index(0, 0));
    ASSERT_EQ(QApplication::focusWidget(), lForma.DBGFrm);
    Tecla(lForma.DBGFrm, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(QApplication::focusWidget(), lForma.DBGFrm);
    EXPECT_EQ(lForma.DBGFrm->currentIndex().column(), 1);
}

// The grid colour handlers mark the colours changed, which the close then offers to save.
TEST_F(Componentes, GridColourHandlers)
{
    TFrmPrueba lForma;
    gBoColoresCambiados = false;
    lForma.DesactivarColores1Click(lForma.DesactivarColores1);
    EXPECT_TRUE(gBoColoresCambiados);
    EXPECT_FALSE(lForma.DBGFrm->ColoresActivos());
    // Cleared between the two handlers so that the second has to set the mark itself. The last
    // reset keeps this process-wide flag from making a later form ask about colours when it
    // closes.
    gBoColoresCambiados = false;
    lForma.ColoresDefault1Click(lForma.ColoresDefault1);
    EXPECT_TRUE(gBoColoresCambiados);
    EXPECT_TRUE(lForma.DBGFrm->ColoresActivos());
    gBoColoresCambiados = false;
}

} // namespace
