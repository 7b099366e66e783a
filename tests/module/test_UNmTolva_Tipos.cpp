// The main form's layout per resolution type: tabs, controls, grid and
// selection button each type shows, and the values a type change resets.
#include "test_UNmTolva_Entorno.h"

#include "VLDBQbe.h"
#include "VarnelDBgrid.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <functional>

namespace {

// One expected layout per type; every control name is an object name that Mostrado looks up on the
// form. The two lists need not be complete: a control in neither goes unchecked, as MemDiv does
// for type 3.
struct TCasoTipo {
    int tipo;
    bool liqdef, retro;      // tabs
    const char* grilla;      // the one grid shown
    const char* seleccion;   // the one selection button shown
    QStringList mostrados;   // further controls shown
    QStringList ocultos;     // further controls hidden
    // Label6 and EdtCiudad stand at 398 and 399 where the cut-off controls show, and at 15 and 14
    // in types 7 and 8, which hide them.
    int izquierdaEtiqueta, izquierdaCiudad;
    // Width of EdtCargoR: 194 in types 2 and 3, which also show EdtDirImagen, and 430 elsewhere.
    int anchoCargo;
};

// Used whole by types 0, 1, 4 and 7 only; the other rows show some of these controls and so name
// their hidden ones themselves.
const QStringList kComunesOcultos = {"MemDiv", "Label32", "Label33", "MemConEmbar", "Label34", "VlFecFall",
                                     "EdtFecFall", "EdtDirImagen", "Label35", "SpeedButton1",
                                     "Lblconsecutivo", "EdtConsecutivo"};
// Shown in types 5 and 6, hidden in the rest.
const QStringList kPares = {"Label21", "EdtResol", "Label22", "EdCertif"};
// Shown in types 0 to 6, hidden in 7 and 8.
const QStringList kCorte = {"Label23", "Edtfecpago", "VlFecpago", "Label2", "EdtDecreto", "GroupBox2"};

// Must stay below the three lists: statics of one source file are initialised from top to bottom,
// and the rows copy from them.
const std::vector<TCasoTipo> kCasos = {
    {0, true, false, "DBGFrm", "DBQbe1", kCorte, kComunesOcultos + kPares, 398, 399, 430},
    {1, true, false, "DBGFrm", "DBQbe1", kCorte, kComunesOcultos + kPares, 398, 399, 430},
    {2, false, false, "DBGFrm", "DBQbe1", kCorte + QStringList{"Label35", "EdtDirImagen", "SpeedButton1"},
     QStringList{"MemDiv", "Label34", "Lblconsecutivo"} + kPares, 398, 399, 194},
    {3, false, false, "DBGFrm", "DBQbe1", kCorte + QStringList{"Label35", "EdtDirImagen", "SpeedButton1"},
     kPares, 398, 399, 194},
    {4, false, false, "VDgNmcespa", "DBQbe2", kCorte, kComunesOcultos + kPares, 398, 399, 430},
    {5, false, true, "DBGFrm", "DBQbe1", kCorte + kPares + QStringList{"Label33", "MemConEmbar"},
     QStringList{"Grbpagaoter", "MemDiv", "Label32", "EdtDirImagen"}, 398, 399, 430},
    {6, false, true, "DBGFrm", "DBQbe1", kCorte + kPares + QStringList{"Grbpagaoter", "MemDiv", "Label32"},
     QStringList{"Label33", "MemConEmbar", "Label34"}, 398, 399, 430},
    {7, false, false, "VDgNmcontr", "VLDBQbe1", {}, kCorte + kComunesOcultos + kPares, 15, 14, 430},
    {8, false, false, "VDgNmcontr", "VLDBQbe1", QStringList{"Label34", "VlFecFall", "EdtFecFall"},
     kCorte + kPares + QStringList{"MemDiv", "EdtDirImagen"}, 15, 14, 430},
};

// googletest finds this by the argument's namespace and names a failing case "type 5" instead of
// dumping the struct's bytes.
void PrintTo(const TCasoTipo& c, std::ostream* os) { *os << "type " << c.tipo; }

class Tipos : public TEntornoPrincipal, public testing::WithParamInterface<TCasoTipo> {};

// Asks isHidden, not isVisible: a control on a tab page that is not in front is not visible, yet
// the type does show it. A name that is not found fails the test by itself, so a misspelt one
// cannot pass as hidden.
bool Mostrado(QWidget* pForma, const QString& pStNombre)
{
    auto lControl = pForma->findChild<QWidget*>(pStNombre);
    EXPECT_NE(lControl, nullptr) << pStNombre.toStdString();
    return lControl && !lControl->isHidden();
}

// Tells whether the tab can be chosen, not whether its page is in front.
bool TabMostrado(TFrmNmTolva* f, QWidget* pPagina) { return f->PgcLiqDef->isTabVisible(f->PgcLiqDef->indexOf(pPagina)); }

} // namespace

// Runs once per row of kCasos, each time on a form newly made by SetUp, so no row depends on the
// one before.
TEST_P(Tipos, EachTypeShowsItsControlsGridAndSelection)
{
    const TCasoTipo& c = GetParam();
    // From a type whose layout differs in every respect.
    ElegirTipo(c.tipo == 7 ? 5 : 7);
    // Gives the type change something to clear; without it the empty text checked at the end would
    // prove nothing.
    f->Edtproto->setText(QStringLiteral("3"));
    // The combo goes through the neighbouring index on its way: type 5 is index 4 and Down, type 0
    // is index 1 and Up.
    ElegirTipo(c.tipo);
    EXPECT_EQ(gInTipReso, c.tipo);
    EXPECT_EQ(TabMostrado(f, f->TbsLiqdef), c.liqdef);
    EXPECT_EQ(TabMostrado(f, f->TabRetroAct), c.retro);
    EXPECT_TRUE(TabMostrado(f, f->TabsDatosA));
    EXPECT_TRUE(TabMostrado(f, f->TabSheet1));
    // All three are compared, so a second grid left showing fails as surely as the right one
    // missing.
    for (const char* lGrilla : {"DBGFrm", "VDgNmcespa", "VDgNmcontr"})
        EXPECT_EQ(Mostrado(f, lGrilla), QLatin1String(lGrilla) == QLatin1String(c.grilla)) << lGrilla;
    for (const char* lBoton : {"DBQbe1", "DBQbe2", "VLDBQbe1"})
        EXPECT_EQ(Mostrado(f, lBoton), QLatin1String(lBoton) == QLatin1String(c.seleccion)) << lBoton;
    for (const QString& lNombre : c.mostrados)
        EXPECT_TRUE(Mostrado(f, lNombre)) << lNombre.toStdString();
    for (const QString& lNombre : c.ocultos)
        EXPECT_FALSE(Mostrado(f, lNombre)) << lNombre.toStdString();
    EXPECT_EQ(f->EdtCiudad->x(), c.izquierdaCiudad);
    EXPECT_EQ(f->Label6->x(), c.izquierdaEtiqueta);
    EXPECT_EQ(f->EdtCargoR->width(), c.anchoCargo);
    EXPECT_TRUE(f->Edtproto->text().isEmpty());
    EXPECT_EQ(gInCodProt, 0);
}

INSTANTIATE_TEST_SUITE_P(UNmTolva, Tipos, testing::ValuesIn(kCasos));

// googletest takes the suite's name from the fixture class; the tests below need no parameter and
// often walk through several types on one form.
class Forma : public TEntornoPrincipal {};

TEST_F(Forma, StartsOnTypeZeroWithTheDefaultTexts)
{
    // Indexes 0 to 8 are the types and 9 is an empty item. The type is the index, not the number
    // in the text: index 2 reads "3.".
    EXPECT_EQ(f->CmbTipRepor->count(), 10);
    EXPECT_EQ(f->CmbTipRepor->itemText(2), QStringLiteral("3. Resolución Cesantías Parciales   Fondos Publicos Fin de Año"));
    EXPECT_EQ(f->CmbTipRepor->itemText(9), QString());
    EXPECT_EQ(f->CmbTipRepor->currentIndex(), 0);
    EXPECT_EQ(gInTipReso, 0);
    EXPECT_FALSE(TabMostrado(f, f->TabRetroAct));
    EXPECT_EQ(f->EdtDecreto->text(), QStringLiteral("3118 del 26 de Diciembre de 1968"));
    EXPECT_TRUE(f->ChkPago->isChecked());
    EXPECT_FALSE(f->BitBtnErrores->isEnabled());
    EXPECT_TRUE(f->EdtTitulo->isHidden());
    EXPECT_EQ(f->DBQbe2->width(), 90);
    // These five take no input from the start. Of the seven edits checked here, LlenarCampos fills
    // just the two that follow.
    for (QLineEdit* lEdit : {f->EdtNomEmpl, f->EdtApeEmpl, f->EdtCodCar, f->EdtCargoR, f->EdtNomRespC})
        EXPECT_FALSE(lEdit->isEnabled());
    EXPECT_TRUE(f->EdtIdentEmpl->isEnabled());
    EXPECT_TRUE(f->EdtCodRespc->isEnabled());
    EXPECT_TRUE(f->MemAcuerdo->toPlainText().startsWith(QStringLiteral("1742 de Octubre 14 de 2003")));
}

TEST_F(Forma, TheEmptyItemAndTypedTextKeepTabsAndPairsAndUseTheGeneralSelection)
{
    // Type 5 shows the retroactive tab and the pairs, so there is something for the empty item to
    // keep.
    ElegirTipo(5);
    ElegirTipo(9);
    EXPECT_EQ(gInTipReso, 9);
    EXPECT_TRUE(TabMostrado(f, f->TabRetroAct));
    EXPECT_FALSE(f->EdtResol->isHidden());
    // Type 7 has its own grid and button, which makes the return to the general ones visible.
    ElegirTipo(7);
    f->CmbTipRepor->lineEdit()->selectAll();
    QTest::keyClicks(f->CmbTipRepor->lineEdit(), QStringLiteral("xyz"));
    EXPECT_EQ(gInTipReso, -1);
    EXPECT_FALSE(f->DBGFrm->isHidden());
    EXPECT_FALSE(f->DBQbe1->isHidden());
    EXPECT_TRUE(f->VDgNmcontr->isHidden());
    EXPECT_TRUE(f->VLDBQbe1->isHidden());
}

TEST_F(Forma, TypedTextIsNoTypeEvenWhenItReadsAsOne)
{
    QLineEdit* lTexto = f->CmbTipRepor->lineEdit();
    const QString lStCeros = f->CmbTipRepor->itemText(7);
    const struct { const char* caso; QString texto; } casos[] = {
        {"the text of an item", lStCeros},
        {"the empty item's text", QString()},
        {"the start of an item", QStringLiteral("7. Resoluci")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Back to a real type each round, so that the -1 below comes from this round's edit.
        ElegirTipo(7);
        ASSERT_EQ(gInTipReso, 7);
        lTexto->selectAll();
        // For the empty text the insert adds nothing, so this key alone is the edit. What is left
        // equals item 9's text, and the index must still be -1, not 9.
        QTest::keyClick(lTexto, Qt::Key_Delete);
        lTexto->insert(c.texto);   // as typed: accents cannot go through key clicks
        EXPECT_EQ(gInTipReso, -1);
        EXPECT_EQ(f->CmbTipRepor->currentIndex(), -1);
        // The start of an item must stay as typed: an inline completion would lengthen it here.
        EXPECT_EQ(lTexto->text(), c.texto);
        EXPECT_FALSE(f->DBGFrm->isHidden());
        EXPECT_TRUE(f->VDgNmcontr->isHidden());
    }
    // Typing goes on where the cursor is.
    lTexto->setText(QStringLiteral("ab"));
    // setText left the cursor at 2. From 1, the X gives "aXb" with the cursor at 2; a handler that
    // wrote the text back during typing would send it to the end, 3.
    lTexto->setCursorPosition(1);
    QTest::keyClicks(lTexto, QStringLiteral("X"));
    EXPECT_EQ(lTexto->text(), QStringLiteral("aXb"));
    EXPECT_EQ(lTexto->cursorPosition(), 2);
    // Picking from the list is a type again.
    ElegirTipo(7);
    EXPECT_EQ(gInTipReso, 7);
    EXPECT_EQ(lTexto->text(), lStCeros);
}

// Leaving the typed text, the way a user finishes with it, does not turn it
// into the item it reads as.
TEST_F(Forma, TypedTextStaysNoTypeWhenTheUserLeavesIt)
{
    // Return and the loss of focus are the moments when an editable QComboBox by itself looks its
    // text up among the items and selects the match. The third case also runs the button's click.
    const struct {
        const char* caso;
        std::function<void(TFrmNmTolva*)> salir;
    } casos[] = {
        {"Return", [](TFrmNmTolva* f) { QTest::keyClick(f->CmbTipRepor->lineEdit(), Qt::Key_Return); }},
        {"Tab", [](TFrmNmTolva* f) { QTest::keyClick(f->CmbTipRepor->lineEdit(), Qt::Key_Tab); }},
        {"a click on Preliminar", [](TFrmNmTolva* f) { QTest::mouseClick(f->BitBtnPrelimin, Qt::LeftButton); }},
    };
    QLineEdit* lTexto = f->CmbTipRepor->lineEdit();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Type 0 uses the general grid, so a wrong match with item 7 would show as a switch to
        // VDgNmcontr.
        ElegirTipo(0);
        // Without the focus in the edit there would be nothing to leave, and the actions would
        // test nothing.
        lTexto->setFocus();
        lTexto->selectAll();
        QTest::keyClick(lTexto, Qt::Key_Delete);
        lTexto->insert(f->CmbTipRepor->itemText(7));
        ASSERT_EQ(gInTipReso, -1);
        c.salir(f);
        EXPECT_EQ(gInTipReso, -1);
        EXPECT_EQ(f->CmbTipRepor->currentIndex(), -1);
        EXPECT_EQ(lTexto->text(), f->CmbTipRepor->itemText(7));
        EXPECT_FALSE(f->DBGFrm->isHidden());
        EXPECT_TRUE(f->VDgNmcontr->isHidden());
    }
}

// The list shows every item whole, also where the combo itself is narrower.
TEST_F(Forma, TheTypeListIsAsWideAsItsLongestItem)
{
    QComboBox* lCmb = f->CmbTipRepor;
    // As narrow as a larger screen font makes it for its longest items.
    lCmb->resize(200, lCmb->height());
    int lInMayor = 0;
    // Measured with the list's font, which is the one that draws the items.
    for (int i = 0; i < lCmb->count(); ++i)
        lInMayor = std::max(lInMayor, lCmb->view()->fontMetrics().horizontalAdvance(lCmb->itemText(i)));
    // Keeps the test meaningful: were the combo wider than every item, a list of the combo's own
    // width would do.
    ASSERT_GT(lInMayor, lCmb->width());
    // The list gets its size as it opens, so the widths are read only after this.
    lCmb->showPopup();
    QAbstractItemView* lLista = lCmb->view();
    // The viewport is the room left to the items once frame and scroll bar are taken off. With the
    // next check it follows that the longest text fits.
    EXPECT_GE(lLista->viewport()->width(), lLista->sizeHintForColumn(0));
    EXPECT_GE(lLista->sizeHintForColumn(0), lInMayor);
    lCmb->hidePopup();
}

// Going to type 4 and back to 0 does not bring the first caption back, so type 0 reads differently
// at the start and after such a visit. Resetting the caption on a type change would break this.
TEST_F(Forma, TheCutOffCaptionOfTypeFourStays)
{
    EXPECT_EQ(f->Label23->text(), QStringLiteral("Fecha Corte Cesantía"));
    ElegirTipo(4);
    ElegirTipo(0);
    EXPECT_EQ(f->Label23->text(), QStringLiteral("Fecha de corte"));
}

TEST_F(Forma, PayeeSwitchEnablesTheThirdPartyFieldsAndKeepsTheirTexts)
{
    // Type 6 shows the retroactive tab; its page is then brought to the front so that the mouse
    // clicks land on a visible box.
    ElegirTipo(6);
    f->PgcLiqDef->setCurrentWidget(f->TabRetroAct);
    f->EdtIdTerce->setText(QStringLiteral("123"));
    // The box starts checked, so the first click disables the fields and the second enables them
    // again.
    QTest::mouseClick(f->ChkPago, Qt::LeftButton);
    EXPECT_FALSE(f->ChkPago->isChecked());
    for (QWidget* lControl : std::initializer_list<QWidget*>{f->EdtIdTerce, f->EdtNomTerce, f->EdtApeTerce, f->MemConcepto})
        EXPECT_FALSE(lControl->isEnabled());
    EXPECT_EQ(f->EdtIdTerce->text(), QStringLiteral("123"));
    QTest::mouseClick(f->ChkPago, Qt::LeftButton);
    EXPECT_TRUE(f->EdtNomTerce->isEnabled());
}
