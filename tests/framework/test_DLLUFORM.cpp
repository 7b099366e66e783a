// The lookup dialog on the local server's demo database, driven by input
// events: typing, Enter, clicks, double clicks, cancel.
#include "test_FileTransferServer.h"

#include "DLLUFORM.h"
#include "DataSetModel.h"
#include "DataSource.h"
#include "Forms.h"
#include "Dialogs.h"
#include "QbeDialog.h"
#include "SClientDataSet.h"
#include "SysUtils.h"
#include "VLDBQbe.h"
#include "VPField.h"
#include "VarnelDBgrid.h"
#include "VlCmbCodigo.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QDate>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

namespace {

using namespace servidor_prueba;

// Opens the modal lookup again and again on a query button and works it from inside its own event
// loop. A test sets up the button, Correr queues the actions and then blocks in CapturarVPField,
// and the expectations mostly run after it returns, on the button and on values the actions copied
// out. The global Captura dialog is shared by the tests, while the button and the recorded
// messages are new for each one. This statement gives the default columns, so search index 0 is
// the identification and 2 the surname.
const QStringList kSqlEmpleados = {QStringLiteral("select cod_empl, nom_empl, ape_empl"),
                                   QStringLiteral("  from bi_emple"), QStringLiteral(" where cod_empr = 1")};

// sendEvent delivers at once, so the target's handlers have run when this returns. A line edit
// inserts the event's text, not its key code, so a key meant to type needs pStTexto; Enter, Escape
// and Down go without it.
void Tecla(QWidget* pDestino, int pInTecla, const QString& pStTexto = QString())
{
    QKeyEvent lPulsa(QEvent::KeyPress, pInTecla, Qt::NoModifier, pStTexto);
    QApplication::sendEvent(pDestino, &lPulsa);
    QKeyEvent lSuelta(QEvent::KeyRelease, pInTecla, Qt::NoModifier, pStTexto);
    QApplication::sendEvent(pDestino, &lSuelta);
}

// ASCII typing, one key at a time.
void Teclear(QWidget* pDestino, const QString& pStTexto)
{
    // Qt's key codes for letters and digits equal the upper-case ASCII codes, so 'a' goes out as
    // key 0x41 with the text "a". Other characters do not follow that rule everywhere, so accented
    // text is set with setText instead.
    for (QChar c : pStTexto)
        Tecla(pDestino, c.toUpper().unicode(), QString(c));
}

// The events go through the button's own mouse handling, so a disabled button does not react, as
// with a real mouse. The release has to fall inside the button for it to count as a click, hence
// the same centre point for both.
void Clic(QAbstractButton* pBoton)
{
    const QPoint lCentro = pBoton->rect().center();
    QMouseEvent lPulsa(QEvent::MouseButtonPress, lCentro, pBoton->mapToGlobal(lCentro), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pBoton, &lPulsa);
    // On a release the left button is the cause of the event but is no longer held, so the set of
    // held buttons is empty.
    QMouseEvent lSuelta(QEvent::MouseButtonRelease, lCentro, pBoton->mapToGlobal(lCentro), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pBoton, &lSuelta);
}

// A double click as the mouse gives it: press, release, then the double click.
void DobleClic(QWidget* pDestino, QPoint pPunto)
{
    const QPoint lGlobal = pDestino->mapToGlobal(pPunto);
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                           QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, pPunto, lGlobal, Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pDestino, &e);
    }
}

// The grid row showing this text in this column, or -1.
int FilaDe(TVarnelDBgrid* pGrilla, int pInColumna, const QString& pStTexto)
{
    // Compares the displayed text exactly, case and accents included, and gives the first match
    // from the top.
    QAbstractItemModel* lModelo = pGrilla->model();
    for (int r = 0; r < lModelo->rowCount(); ++r)
        if (lModelo->index(r, pInColumna).data().toString() == pStTexto)
            return r;
    return -1;
}

// An item view takes its mouse events on the viewport, and visualRect answers in viewport
// coordinates. It does not scroll, so the row has to be in view already.
void DobleClicEnFila(int pInFila)
{
    TVarnelDBgrid* lGrilla = Captura->DBGrid1;
    const QRect lCelda = lGrilla->visualRect(lGrilla->model()->index(pInFila, 0));
    DobleClic(lGrilla->viewport(), lCelda.center());
}

// Reads the dialog's current row, so it has to be called from within the actions: the dataset is
// closed again once the lookup returns.
QString Actual(const QString& pStCampo)
{
    return Captura->CdsTmp->FieldByName(pStCampo)->AsString();
}

// Runs the actions once the lookup dialog itself is the modal window in
// front; whatever leaves it open is then cancelled, so no test can hang.
void CuandoEsteAlFrente(std::function<void()> pAcciones)
{
    // The zero timer fires inside the event loop that the modal dialog runs. While something else
    // is in front, such as the selection dialog, it queues itself again and tries on the next
    // turn. The function is captured by value because this call returns long before the timer
    // fires.
    QTimer::singleShot(0, [pAcciones] {
        if (QApplication::activeModalWidget() != Captura) {
            CuandoEsteAlFrente(pAcciones);
            return;
        }
        pAcciones();
        // Actions that accepted or cancelled have already hidden the dialog, and their result must
        // stand; only a dialog still open is rejected.
        if (Captura->isVisible())
            Captura->reject();
    });
}

class Captura_ : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One dialog serves the whole run, so anything a test leaves in it is still there at the
        // next opening, and opening has to reset it.
        if (!Captura)
            Captura = new TCaptura(nullptr);
        m_boton.setObjectName(QStringLiteral("VPFPrueba"));
        m_boton.SetServidor(&ConexionServidorLocal());
        for (const QString& l : kSqlEmpleados)
            m_boton.SQL.Add(l);
        m_boton.Variables.Add(QStringLiteral("cod_empl"));
        // The blanks and mixed case are deliberate test input: the surname still has to be found,
        // so names are matched trimmed and without regard to case. Valores receives one entry per
        // line here, in this order.
        m_boton.Variables.Add(QStringLiteral(" Ape_Empl "));
        // One title for each column of the statement; a different count makes the dialog report a
        // title error, which would show up in m_mensajes.
        for (const char* t : {"Identificación", "Nombres", "Apellidos"})
            m_boton.Titulos.Add(QString::fromUtf8(t));
        m_boton.Titulo = QStringLiteral(" Lista de Empleados");
        // Stands in for the message box, which would otherwise wait for a user. Text and type are
        // added together, so entry i of m_mensajes belongs to entry i of m_tipos.
        SetMessageBoxHandler([this](const TMessageBoxRequest& r) {
            m_mensajes << r.Text;
            m_tipos.push_back(r.Type);
            return int(mrOk);
        });
    }
    void TearDown() override
    {
        // The handler holds this fixture's address and a hook may hold a test's locals, so both
        // have to go before those objects do.
        SetMessageBoxHandler(nullptr);
        TVLDBQbe::DialogHook = nullptr;
    }

    // The actions are queued first because CapturarVPField does not return until the dialog
    // closes. That also keeps alive any locals the actions capture by reference. The result is
    // true when the lookup was accepted.
    bool Correr(std::function<void()> pAcciones)
    {
        CuandoEsteAlFrente(std::move(pAcciones));
        return CapturarVPField(&m_boton);
    }

    TVPField m_boton;
    QStringList m_mensajes;
    std::vector<TMsgDlgType> m_tipos;
};

// One way of leaving the dialog: aceptado is the result expected from the call and valores the
// whole content expected in the button's Valores afterwards.
struct TCasoEleccion {
    const char* nombre;
    std::function<void()> acciones;
    bool aceptado;
    QStringList valores;
};

// Runs the cases in one test on the same dialog, so each also checks that nothing from the case
// before leaks into it.
TEST_F(Captura_, ChoosingARowReturnsItsValues)
{
    const TCasoEleccion casos[] = {
        {"typing a surname then Enter",
         [] {
             // Index 2 is the surname column; the prefix "CASTA" is enough to reach "CASTAÑEDA
             // PULIDO".
             Captura->CmbCampos->setCurrentIndex(2);
             Teclear(Captura->edtBusqueda, QStringLiteral("CASTA"));
             Tecla(Captura->edtBusqueda, Qt::Key_Return);
         },
         true, {QStringLiteral("79456123"), QStringLiteral("CASTAÑEDA PULIDO")}},
        {"accented text in lower case, then Aceptar",
         [] {
             Captura->CmbCampos->setCurrentIndex(2);
             // The row holds "SUAREZ NIÑO", so the search has to fold case for ñ as well as for
             // plain letters.
             Captura->edtBusqueda->setText(QStringLiteral("suarez niño"));
             Clic(Captura->BitBtnAceptar);
         },
         true, {QStringLiteral("1020745896"), QStringLiteral("SUAREZ NIÑO")}},
        {"a whole identification number, then a double click on the found row",
         [] {
             // No search column is chosen, although the case before left the combo at 2. The
             // number is found only if opening put the search back on the identification.
             Teclear(Captura->edtBusqueda, QStringLiteral("51789234"));
             // The grid's current index follows the search, so this clicks the row just found
             // without looking for it.
             DobleClicEnFila(Captura->DBGrid1->currentIndex().row());
         },
         true, {QStringLiteral("51789234"), QStringLiteral("BELTRAN ACOSTA")}},
        {"a double click on a row moves to it and accepts it",
         [] { DobleClicEnFila(FilaDe(Captura->DBGrid1, 0, QStringLiteral("79456123"))); },
         true, {QStringLiteral("79456123"), QStringLiteral("CASTAÑEDA PULIDO")}},
        {"search by value",
         [] {
             Captura->CmbCampos->setCurrentIndex(2);
             Captura->edtValor->setText(QStringLiteral("BELTRAN"));
             Clic(Captura->SpeedButton1);
             // The button passes the value on to the search box, which does the finding; Aceptar
             // then takes the row it reached.
             EXPECT_EQ(Captura->edtBusqueda->text(), QStringLiteral("BELTRAN"));
             Clic(Captura->BitBtnAceptar);
         },
         true, {QStringLiteral("51789234"), QStringLiteral("BELTRAN ACOSTA")}},
        {"Cancelar leaves the caller's values", [] { Clic(Captura->BitBtn2); }, false, {QStringLiteral("previo")}},
        {"Escape leaves the caller's values", [] { Tecla(Captura->DBGrid1, Qt::Key_Escape); }, false,
         {QStringLiteral("previo")}},
    };
    for (const TCasoEleccion& c : casos) {
        SCOPED_TRACE(c.nombre);
        m_boton.Valores.Clear();
        // A marker that tells the outcomes apart: an acceptance has to replace it, not add to it,
        // and a cancellation has to leave it as the only entry.
        m_boton.Valores.Add(QStringLiteral("previo"));
        EXPECT_EQ(Correr(c.acciones), c.aceptado);
        EXPECT_EQ(m_boton.Valores.Lines(), c.valores);
        EXPECT_TRUE(m_mensajes.isEmpty()) << m_mensajes.join('|').toStdString();
        EXPECT_FALSE(Captura->CdsTmp->Active());
    }
}

TEST_F(Captura_, ShowsTheCaptionTitlesAndVersion)
{
    QString lStTitulo, lStVersion;
    QStringList lEncabezados, lCampos, lCodigos;
    bool lBoAceptar = false;
    // Everything is copied out while the dialog is open and checked after it closes, when its
    // dataset no longer holds the columns.
    Correr([&] {
        lStTitulo = Captura->windowTitle();
        lStVersion = Captura->LblVersion->text();
        for (int c = 0; c < Captura->DBGrid1->model()->columnCount(); ++c)
            lEncabezados << Captura->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
        for (int i = 0; i < Captura->CmbCampos->count(); ++i)
            lCampos << Captura->CmbCampos->itemText(i);
        // Codigos runs parallel to the visible items: the item shows the title and the code at the
        // same position holds the field name.
        lCodigos = Captura->CmbCampos->Codigos.Lines();
        lBoAceptar = Captura->BitBtnAceptar->isEnabled();
    });
    const QDate lHoy = QDate::currentDate();
    EXPECT_EQ(lStTitulo, QStringLiteral(" Lista de Empleados"));
    // The year appears twice, first as two digits padded with a zero: 2031 gives "Versión 31.0
    // 2031".
    EXPECT_EQ(lStVersion, QStringLiteral("Versión %1.0 %2").arg(lHoy.year() % 100, 2, 10, QLatin1Char('0')).arg(lHoy.year()));
    const QStringList lTitulos = m_boton.Titulos.Lines();
    EXPECT_EQ(lEncabezados, lTitulos);
    EXPECT_EQ(lCampos, lTitulos);
    EXPECT_EQ(lCodigos.join(',').toUpper(), QStringLiteral("COD_EMPL,NOM_EMPL,APE_EMPL"));
    EXPECT_TRUE(lBoAceptar);
}

TEST_F(Captura_, ScreenshotWithARowFound)
{
    // Beside the other screenshots of the build: <build>/screenshots.
    const QString lStCarpeta = QCoreApplication::applicationDirPath() + QStringLiteral("/../../screenshots");
    // Creates the missing parent folders too and succeeds when the folder exists; save does not
    // create folders itself.
    QDir().mkpath(lStCarpeta);
    bool lBoGuardada = false;
    Correr([&] {
        Captura->CmbCampos->setCurrentIndex(2);
        Teclear(Captura->edtBusqueda, QStringLiteral("CASTA"));
        lBoGuardada = Captura->grab().save(lStCarpeta + QStringLiteral("/Captura.png"));
    });
    EXPECT_TRUE(lBoGuardada);
}

// Long names read whole where the dialog has room: short columns keep their
// values whole, the long ones share the rest, and a cut value shows whole in
// its tooltip.
TEST_F(Captura_, ColumnsAreSizedToTheirValuesWithinTheGrid)
{
    // Replaces the default statement with a four-column one whose last value is too long for the
    // grid. The extra title below keeps titles and columns equal in number.
    m_boton.SQL.Clear();
    m_boton.SQL.Add(QStringLiteral("select cod_empl, nom_empl, ape_empl, 'JUZGADO 40 CIVIL DEL CIRCUITO DE ' || "
                                   "nom_empl || ' ' || ape_empl || ' DE BOGOTA D.C.' as despacho"));
    m_boton.SQL.Add(QStringLiteral("  from bi_emple where cod_empr = 1"));
    m_boton.Titulos.Add(QStringLiteral("Despacho"));
    Correr([] {
        TVarnelDBgrid* g = Captura->DBGrid1;
        QAbstractItemView* lVista = g;   // where the content widths are public
        const int lInColumnas = g->model()->columnCount();
        // A failed ASSERT leaves only this lambda, so CuandoEsteAlFrente still goes on to close
        // the dialog.
        ASSERT_EQ(lInColumnas, 4);
        int lInTotal = 0;
        for (int c = 0; c < lInColumnas; ++c)
            lInTotal += g->columnWidth(c);
        EXPECT_LE(lInTotal, g->viewport()->width());
        // Allows one pixel per column for rounding: with four columns and a viewport of 600, a
        // total from 596 to 600 passes.
        EXPECT_GE(lInTotal, g->viewport()->width() - lInColumnas);   // no room left empty while a value is cut
        EXPECT_GE(g->columnWidth(0), lVista->sizeHintForColumn(0));
        // The rest of the test needs a column that really is cut, so it stops here if the long one
        // fits.
        ASSERT_LT(g->columnWidth(3), lVista->sizeHintForColumn(3));
        // A cut column is as wide as any other.
        for (int c = 0; c < lInColumnas; ++c)
            for (int d = 0; d < lInColumnas && g->columnWidth(c) < lVista->sizeHintForColumn(c); ++d)
                EXPECT_GE(g->columnWidth(c), g->columnWidth(d) - 1) << c << " " << d;
        // Finds the row with the longest text, the first one on a tie, as the cell whose value is
        // surely cut.
        int lInFila = 0;
        for (int r = 0; r < g->model()->rowCount(); ++r)
            if (g->model()->index(r, 3).data().toString().size() > g->model()->index(lInFila, 3).data().toString().size())
                lInFila = r;
        const QModelIndex lCelda = g->model()->index(lInFila, 3);
        // Has to come before visualRect, since the tooltip is asked for at a point of the viewport
        // and the cell must be in view there.
        g->scrollTo(lCelda);
        const QRect lRect = g->visualRect(lCelda);
        QHelpEvent lAyuda(QEvent::ToolTip, lRect.center(), g->viewport()->mapToGlobal(lRect.center()));
        QApplication::sendEvent(g->viewport(), &lAyuda);
        EXPECT_EQ(QToolTip::text(), lCelda.data().toString());
        EXPECT_TRUE(lCelda.data().toString().startsWith(QStringLiteral("JUZGADO 40 CIVIL")));
        // The tooltip's text is global to the application, so it is taken down before another test
        // can read it.
        QToolTip::hideText();
    });
}

// The two places fall back differently. On a wrong count the grid headers all return to field
// names, while the combo keeps each title that has a column and uses the field name where one is
// lacking: two titles give "Código", "Nombre", "ape_empl", and a fourth title is dropped.
TEST_F(Captura_, TitlesThatDoNotMatchTheColumns)
{
    struct TCaso {
        const char* nombre;
        QStringList titulos;
        int mensajes;  // one per opening: the empty first one and the full one
        QStringList itemsEsperados;
    } casos[] = {
        {"no titles: field names everywhere", {}, 0, {"cod_empl", "nom_empl", "ape_empl"}},
        {"too few titles", {"Código", "Nombre"}, 2, {"Código", "Nombre", "ape_empl"}},
        {"too many titles", {"A", "B", "C", "D"}, 2, {"A", "B", "C"}},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nombre);
        m_mensajes.clear();
        m_boton.Titulos = TStringList(c.titulos);
        QStringList lEncabezados, lItems;
        Correr([&] {
            for (int col = 0; col < Captura->DBGrid1->model()->columnCount(); ++col)
                lEncabezados << Captura->DBGrid1->model()->headerData(col, Qt::Horizontal).toString();
            for (int i = 0; i < Captura->CmbCampos->count(); ++i)
                lItems << Captura->CmbCampos->itemText(i);
        });
        // Compared in lower case because the case in which the server returns field names is not
        // what is tested.
        EXPECT_EQ(lEncabezados.join(',').toLower(), QStringLiteral("cod_empl,nom_empl,ape_empl"));
        EXPECT_EQ(lItems.join(',').toLower(), c.itemsEsperados.join(',').toLower());
        EXPECT_EQ(m_mensajes.size(), c.mensajes);
        for (const QString& m : m_mensajes)
            EXPECT_EQ(m, QStringLiteral("[Error en TITULOS][Falta definicion de titulos]"));
    }
}

TEST_F(Captura_, SearchTextThatDoesNotFitTheColumnIsTakenBack)
{
    QString lStBusqueda, lStValor, lStFila;
    Correr([&] {
        Teclear(Captura->edtBusqueda, QStringLiteral("7945"));
        Captura->edtValor->setText(QStringLiteral("x"));
        // The search is on the numeric identification, so the letter is taken back and "7945"
        // remains. Typing also empties the value box, even though the key was refused.
        Teclear(Captura->edtBusqueda, QStringLiteral("a"));
        lStBusqueda = Captura->edtBusqueda->text();
        lStValor = Captura->edtValor->text();
        // A number that matches no row leaves the current row where it was.
        Teclear(Captura->edtBusqueda, QStringLiteral("6123"));
        // The remaining digits complete 79456123, which is reached only if the refused letter left
        // no trace in the box.
        lStFila = Actual(QStringLiteral("cod_empl"));
    });
    EXPECT_EQ(lStBusqueda, QStringLiteral("7945"));
    EXPECT_EQ(lStValor, QString());
    EXPECT_EQ(lStFila, QStringLiteral("79456123"));
    EXPECT_TRUE(m_mensajes.isEmpty());
}

TEST_F(Captura_, ChoosingAnotherSearchColumnEmptiesTheSearch)
{
    // Starts with text that differs from the expected empty strings, so the test fails if the
    // actions never run.
    QString lStBusqueda = QStringLiteral("sin cambiar"), lStValor = lStBusqueda;
    Correr([&] {
        Teclear(Captura->edtBusqueda, QStringLiteral("5"));
        Captura->edtValor->setText(QStringLiteral("9"));
        // Down moves the combo to the next column through the keyboard, as a user would, and not
        // by setting its index.
        Tecla(Captura->CmbCampos, Qt::Key_Down);
        lStBusqueda = Captura->edtBusqueda->text();
        lStValor = Captura->edtValor->text();
    });
    EXPECT_EQ(lStBusqueda, QString());
    EXPECT_EQ(lStValor, QString());
}

TEST_F(Captura_, VariableLineErrorsStopTheAcceptance)
{
    struct TCaso {
        const char* nombre;
        QStringList variables;
        QString mensaje;
        QStringList valores;
    } casos[] = {
        {"second of three lines empty", {"cod_empl", "  ", "nom_empl"},
         "[Error en VARIABLES][Linea (2) vacia ]", {"51789234"}},
        {"first line empty: the caller's values stay", {"", "cod_empl"},
         "[Error en VARIABLES][Linea (1) vacia ]", {"previo"}},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nombre);
        m_mensajes.clear();
        m_boton.Variables = TStringList(c.variables);
        m_boton.Valores = TStringList(QStringList{QStringLiteral("previo")});
        const bool lBoAceptado = Correr([] {
            Teclear(Captura->edtBusqueda, QStringLiteral("51789234"));
            Clic(Captura->BitBtnAceptar);
        });
        EXPECT_TRUE(lBoAceptado);
        EXPECT_EQ(m_mensajes, QStringList{c.mensaje});
        EXPECT_EQ(m_boton.Valores.Lines(), c.valores);
    }
}

TEST_F(Captura_, ColumnMissingFromTheResultWithoutTargetRaisesTheFieldError)
{
    // cod_carg is not among the selected columns. Without a target dataset this surfaces as an
    // exception through Application, where the ConfigurationErrors test gets a message for the
    // same mistake.
    m_boton.Variables = TStringList(QStringList{QStringLiteral("cod_empl"), QStringLiteral("cod_carg")});
    QStringList lErrores;
    Application->SetOnException([&lErrores](const std::exception* e) { lErrores << ExceptionMessage(*e); },
                                Captura);
    const bool lBoAceptado = Correr([] { Clic(Captura->BitBtnAceptar); });
    // The handler refers to the local lErrores, so it must be removed before the test ends.
    Application->SetOnException(nullptr, nullptr);
    EXPECT_TRUE(lBoAceptado);
    ASSERT_EQ(lErrores.size(), 1);
    EXPECT_TRUE(lErrores[0].contains(QStringLiteral("COD_CARG"))) << lErrores[0].toStdString();
    // The value of cod_empl was stored before the second variable failed.
    EXPECT_EQ(m_boton.Valores.Count(), 1);
}

// A target dataset: an in-memory table with the two destination fields.
class CapturaConDestino : public Captura_ {
protected:
    void SetUp() override
    {
        // The base has to run first: it fills the button that the lines below go on to change.
        Captura_::SetUp();
        m_destino.AddField(QStringLiteral("COD_RESP"), TFieldType::ftFloat);
        m_destino.AddField(QStringLiteral("APE_RESP"), TFieldType::ftString, 60);
        m_destino.CreateDataSet();
        // A mark on the field itself, to check later that writing a value leaves the field's other
        // properties as they were.
        m_destino.FieldByName(QStringLiteral("APE_RESP"))->SetTag(7);
        m_boton.DataSet = &m_destino;
        // Paired with Variables by position: cod_empl goes to cod_resp and ape_empl to ape_resp,
        // again with stray blanks and other case.
        m_boton.Destino = TStringList(QStringList{QStringLiteral("cod_resp"), QStringLiteral(" ape_resp ")});
    }
    bool AceptarEmpleado()
    {
        return Correr([] {
            Teclear(Captura->edtBusqueda, QStringLiteral("79456123"));
            Clic(Captura->BitBtnAceptar);
        });
    }
    SClientDataSet m_destino;
};

TEST_F(CapturaConDestino, ValuesAreWrittenIntoTheTargetBeingEdited)
{
    m_boton.LookUpField = QStringLiteral(" nom_empl");
    // Puts the target in insert state; values are written only into a dataset being edited.
    m_destino.Insert();
    EXPECT_TRUE(AceptarEmpleado());
    EXPECT_EQ(m_destino.FieldByName(QStringLiteral("COD_RESP"))->AsFloat(), 79456123.0);
    EXPECT_EQ(m_destino.FieldByName(QStringLiteral("APE_RESP"))->AsString(), QStringLiteral("CASTAÑEDA PULIDO"));
    EXPECT_EQ(m_destino.FieldByName(QStringLiteral("APE_RESP"))->Tag(), 7);
    // The look-up value comes from the chosen row of the query, not from the target, which has no
    // such field.
    EXPECT_EQ(m_boton.ValorLookUp, QStringLiteral("HERNANDO"));
    EXPECT_EQ(m_boton.Valores.Lines(), (QStringList{QStringLiteral("79456123"), QStringLiteral("CASTAÑEDA PULIDO")}));
    EXPECT_TRUE(m_mensajes.isEmpty());
}

TEST_F(CapturaConDestino, TargetInBrowseStateIsLeftAlone)
{
    m_destino.Append();
    m_destino.FieldByName(QStringLiteral("APE_RESP"))->SetAsString(QStringLiteral("ANTERIOR"));
    // Post ends the editing. From here on neither the target nor ValorLookUp may change, yet
    // Valores still receives both values.
    m_destino.Post();
    m_boton.ValorLookUp = QStringLiteral("sin tocar");
    m_boton.LookUpField = QStringLiteral("nom_empl");
    EXPECT_TRUE(AceptarEmpleado());
    EXPECT_EQ(m_destino.FieldByName(QStringLiteral("APE_RESP"))->AsString(), QStringLiteral("ANTERIOR"));
    EXPECT_EQ(m_boton.ValorLookUp, QStringLiteral("sin tocar"));
    EXPECT_EQ(m_boton.Valores.Count(), 2);
}

TEST_F(CapturaConDestino, ConfigurationErrors)
{
    struct TCaso {
        const char* nombre;
        QStringList variables;
        QStringList destino;
        QString lookUp;
        QStringList mensajes;
        // Parallel to mensajes: configuration lines come as mtCustom, an unknown LookUpField as
        // mtError.
        std::vector<TMsgDlgType> tipos;
        QStringList valores;
        QString apellido;
        // Each case starts from "previo": an empty LookUpField clears it, and one that is not in
        // the query leaves it as it was.
        QString valorLookUp;
    } casos[] = {
        {"variable missing from the query", {"cod_empl", "cod_carg"}, {"cod_resp", "ape_resp"}, "",
         {"[Error en VARIABLES][no existe variable <COD_CARG> en Query ]"}, {mtCustom},
         {"79456123"}, "", ""},
        {"empty destination line", {"cod_empl", "ape_empl"}, {"cod_resp", " "}, "",
         {"[Error en DESTINO][Linea (2) vacia ]"}, {mtCustom}, {"79456123", "CASTAÑEDA PULIDO"}, "", ""},
        {"destination list shorter than the variables", {"cod_empl", "ape_empl"}, {"cod_resp"}, "",
         {"[Error en DESTINO][Linea (2) vacia ]"}, {mtCustom}, {"79456123", "CASTAÑEDA PULIDO"}, "", ""},
        {"LookUpField not in the query: reported, the values still written", {"cod_empl", "ape_empl"},
         {"cod_resp", "ape_resp"}, "nom_terc",
         {" Error de parametrización de componente [VPFPrueba] campo LookUpField [nom_terc] no encontrado en "
          "query de consulta ",
          " Error de parametrización de componente [VPFPrueba] campo LookUpField [nom_terc] no encontrado en "
          "query de consulta "},
         {mtError, mtError}, {"79456123", "CASTAÑEDA PULIDO"}, "CASTAÑEDA PULIDO", "previo"},
        {"no LookUpField empties ValorLookUp", {"cod_empl", "ape_empl"}, {"cod_resp", "ape_resp"}, "", {}, {},
         {"79456123", "CASTAÑEDA PULIDO"}, "CASTAÑEDA PULIDO", ""},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nombre);
        m_mensajes.clear();
        m_tipos.clear();
        // Drops the row the previous case left unposted, so APE_RESP starts blank and a surname
        // there can only come from this case.
        m_destino.Cancel();
        m_destino.Insert();
        m_boton.Variables = TStringList(c.variables);
        m_boton.Destino = TStringList(c.destino);
        m_boton.LookUpField = c.lookUp;
        m_boton.ValorLookUp = QStringLiteral("previo");
        m_boton.Valores.Clear();
        EXPECT_TRUE(AceptarEmpleado());
        EXPECT_EQ(m_mensajes, c.mensajes);
        EXPECT_EQ(m_tipos, c.tipos);
        EXPECT_EQ(m_boton.Valores.Lines(), c.valores);
        EXPECT_EQ(m_destino.FieldByName(QStringLiteral("APE_RESP"))->AsString(), c.apellido);
        EXPECT_EQ(m_boton.ValorLookUp, c.valorLookUp);
    }
}

TEST_F(Captura_, NonZeroTagStartsWithTheSelectionDialog)
{
    struct TCaso {
        const char* nombre;
        std::function<void(TQbeDialog&)> seleccion;
        int filas;
        bool aceptar;
    } casos[] = {
        {"selection cancelled: empty grid, Aceptar disabled", [](TQbeDialog& d) { d.CancelButton()->click(); }, 0,
         false},
        {"one identification chosen",
         [](TQbeDialog& d) {
             // This combo counts from 1 for the same columns: identification 1 and surname 3,
             // where CmbCampos has 0 and 2.
             d.FieldCombo(0)->setCurrentIndex(1);
             d.ValueEdit(0)->setText(QStringLiteral("79456123"));
             d.OkButton()->click();
         },
         1, true},
        // The option the lookup switches on: typed text finds its rows in any letter case.
        {"a surname typed in lower case",
         [](TQbeDialog& d) {
             d.FieldCombo(0)->setCurrentIndex(3);
             QComboBox* lOperador = d.OperatorCombo(0);
             // Found by the operator's value, so the test does not depend on the order of the
             // list.
             lOperador->setCurrentIndex(lOperador->findData(int(TQbeOperator::StartsWith)));
             d.ValueEdit(0)->setText(QStringLiteral("castañeda"));
             d.OkButton()->click();
         },
         1, true},
    };
    // A tag other than zero on the button brings up the selection dialog before the lookup.
    m_boton.Tag = 1;
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nombre);
        bool lBoDialogo = false;
        // Answers the selection dialog, while the timer queued by Correr keeps waiting for the
        // lookup itself. It is set again for each case because it refers to that case's locals.
        TVLDBQbe::DialogHook = [&](TQbeDialog& d) {
            lBoDialogo = true;
            c.seleccion(d);
        };
        int lInFilas = -1;
        // Starts as the opposite of what is expected, and the row count at -1, so actions that
        // never ran cannot pass.
        bool lBoAceptar = !c.aceptar, lBoAbierto = false;
        m_boton.Valores = TStringList(QStringList{QStringLiteral("previo")});
        const bool lBoAceptado = Correr([&] {
            // Read before the double click, because an acceptance closes the dataset.
            lInFilas = Captura->CdsTmp->RecordCount();
            lBoAceptar = Captura->BitBtnAceptar->isEnabled();
            // On an empty grid a double click does nothing.
            DobleClic(Captura->DBGrid1->viewport(), QPoint(40, 40));
            // With one row, the double click lands on it and accepts, so the dialog is already
            // closed. With none it stays open and has to be cancelled here.
            lBoAbierto = Captura->isVisible();
            if (lBoAbierto)
                Clic(Captura->BitBtn2);
        });
        EXPECT_TRUE(lBoDialogo);
        EXPECT_EQ(lInFilas, c.filas);
        EXPECT_EQ(lBoAceptar, c.aceptar);
        EXPECT_EQ(lBoAbierto, c.filas == 0);
        EXPECT_EQ(lBoAceptado, c.filas > 0);
        EXPECT_EQ(m_boton.Valores[0], c.filas > 0 ? QStringLiteral("79456123") : QStringLiteral("previo"));
    }
}

// The tag on VLDBQbe1, not the button's own, records whether the letters "where" occur in the
// statement, in any case and on any line. An alias such as "somewhere" counts too: the tag becomes
// 1 with no real clause present, and the server refuses the resulting statement.
TEST_F(Captura_, WhereInTheStatementDecidesHowTheEmptyFirstQueryIsJoined)
{
    struct TCaso {
        const char* nombre;
        QStringList sql;
        int tag;
        bool falla;  // the server refuses the statement
    } casos[] = {
        {"no WHERE", {"select cod_empr, nom_empr from gn_empre"}, 0, false},
        {"where in lower case on a later line", {"select cod_empr, nom_empr", "from gn_empre", "where cod_empr < 3"},
         1, false},
        {"WhErE in mixed case", {"SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE WhErE COD_EMPR > 0"}, 1, false},
        {"letters inside a column alias, no real WHERE",
         {"select cod_empr, nom_empr as somewhere from gn_empre"}, 1, true},
    };
    m_boton.Variables = TStringList(QStringList{QStringLiteral("cod_empr")});
    // The default titles are for three columns; with none, field names are used and no message
    // appears.
    m_boton.Titulos.Clear();
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nombre);
        m_boton.SQL = TStringList(c.sql);
        if (c.falla) {
            // Called directly and not through Correr: if the call throws before the dialog is in
            // front, the queued timer would keep rescheduling itself and run its actions in the
            // next lookup to open.
            EXPECT_THROW(CapturarVPField(&m_boton), EDatabaseError);
            EXPECT_EQ(Captura->VLDBQbe1->Tag, c.tag);
            continue;
        }
        int lInFilas = 0;
        Correr([&] {
            lInFilas = Captura->CdsTmp->RecordCount();
        });
        EXPECT_EQ(Captura->VLDBQbe1->Tag, c.tag);
        EXPECT_GT(lInFilas, 0);
        EXPECT_EQ(m_mensajes.size(), 0);
    }
}

TEST_F(Captura_, BlankShortDateFormatBecomesTheDefaultForTheProcess)
{
    // The setting is global to the process, so it is kept here and put back at the end for the
    // tests that follow.
    const QString lStAnterior = FormatSettings.ShortDateFormat;
    struct TCaso {
        QString antes, despues;
    } casos[] = {{QStringLiteral("  "), QStringLiteral("dd/MM/yyyy")},
                 {QStringLiteral("yyyy-mm-dd"), QStringLiteral("yyyy-mm-dd")}};
    for (const TCaso& c : casos) {
        FormatSettings.ShortDateFormat = c.antes;
        // With no actions the dialog is simply cancelled, which shows that the default is set on
        // opening and outlives a cancelled lookup.
        Correr([] {});
        EXPECT_EQ(FormatSettings.ShortDateFormat, c.despues);
        EXPECT_EQ(Captura->VLDBQbe1->FormatoFecha, c.despues);
    }
    FormatSettings.ShortDateFormat = lStAnterior;
}

}  // namespace
