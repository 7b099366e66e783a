/*
 * Builds a list of office codes, picked one at a time from US_DESPA. An added code is kept twice,
 * as a slot of gArDespachos and as text with a comma in MemLisDespa, and the add, remove and clear
 * buttons change both together. Showing the dialog empties the array, so each opening starts a new
 * list. The caller copies the memo's text on accept, while the selection filter reads the array
 * itself after the dialog has closed.
 */
#include "UNmFdesp.h"

#include "DLLUFORM.h"
#include "Dialogs.h"
#include "Forms.h"
#include "StrUtils.h"
#include "SysUtils.h"
#include "UNmTolva.h"
#include "VPField.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QToolButton>

TFrmNmFdesp* FrmNmFdesp = nullptr;
QString gArDespachos[cInMaxDespachos + 1];
// The number of codes held, and so also the index of the next free slot.
int gInNumDespa = 0;

namespace {

QToolButton* Boton(QWidget* pPadre, const char* pNombre, const QString& pStTexto, int x, int y, int ancho)
{
    auto lBoton = new QToolButton(pPadre);
    lBoton->setObjectName(QString::fromLatin1(pNombre));
    lBoton->setText(pStTexto);
    lBoton->setGeometry(x, y, ancho, 24);
    return lBoton;
}

} // namespace

TFrmNmFdesp::TFrmNmFdesp(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("FrmNmFdesp"));
    setWindowTitle(QStringLiteral("Resolución de Cesantías  - Despachos"));
    resize(393, 260);
    auto lGrupo = new QGroupBox(this);
    lGrupo->setGeometry(8, 4, 377, 60);
    Label4 = new QLabel(QStringLiteral("Despacho"), lGrupo);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(8, 8, 120, 16);
    EdtDespacho = new QLineEdit(lGrupo);
    EdtDespacho->setObjectName(QStringLiteral("EdtDespacho"));
    EdtDespacho->setGeometry(8, 26, 130, 21);
    EdtDespacho->setMaxLength(12);
    // Disabled so that a code comes from the pick list and cannot be typed.
    EdtDespacho->setEnabled(false);
    VPfDespa = new TVPField(lGrupo);
    VPfDespa->setObjectName(QStringLiteral("VPfDespa"));
    VPfDespa->setText(QStringLiteral("..."));
    VPfDespa->setGeometry(140, 26, 23, 21);
    VPfDespa->Variables = TStringList({"COD_DESP"});
    VPfDespa->Titulo = QStringLiteral(" Lista de Despachos");
    VPfDespa->Titulos = TStringList({"Codigo", "Nombre"});
    SpBagrega = Boton(lGrupo, "SpBagrega", QStringLiteral("+"), 170, 24, 28);
    SpeedButton2 = Boton(lGrupo, "SpeedButton2", QStringLiteral("-"), 200, 24, 28);
    SpeedButton3 = Boton(lGrupo, "SpeedButton3", QStringLiteral("x"), 230, 24, 28);
    Label1 = new QLabel(QStringLiteral("Lista de Despacho a Consultar"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 70, 250, 16);
    MemLisDespa = new QPlainTextEdit(this);
    MemLisDespa->setObjectName(QStringLiteral("MemLisDespa"));
    MemLisDespa->setGeometry(8, 88, 377, 130);
    // Not editable, since typing here would part the text from gArDespachos.
    MemLisDespa->setEnabled(false);
    SpeedButton7 = Boton(this, "SpeedButton7", QStringLiteral("Aceptar"), 210, 228, 80);
    SpeedButton8 = Boton(this, "SpeedButton8", QStringLiteral("Cancelar"), 300, 228, 80);
    const std::pair<QToolButton*, void (TFrmNmFdesp::*)(QObject*)> lManejadores[] = {
        {SpBagrega, &TFrmNmFdesp::SpBagregaClick}, {SpeedButton2, &TFrmNmFdesp::SpeedButton2Click},
        {SpeedButton3, &TFrmNmFdesp::SpeedButton3Click}, {SpeedButton7, &TFrmNmFdesp::SpeedButton7Click},
        {SpeedButton8, &TFrmNmFdesp::SpeedButton8Click}};
    // One loop connects the five buttons, so that each handler runs inside EjecutarManejador,
    // including the one that throws when the list is full.
    for (auto [lBoton, lManejador] : lManejadores)
        connect(lBoton, &QToolButton::clicked, this,
                [this, lBoton, lManejador] { EjecutarManejador([=, this] { (this->*lManejador)(lBoton); }); });
    connect(VPfDespa, &QPushButton::clicked, this, [this] { EjecutarManejador([this] { VPfDespaClick(VPfDespa); }); });
}

void TFrmNmFdesp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Without the test that would empty the list in the middle of the work.
    if (!event->spontaneous())
        FormShow(this);
}

void TFrmNmFdesp::FormShow(QObject*)
{
    // The memo needs no clearing here, because BitBCdespClick creates a new dialog for each use.
    for (QString& lStSlot : gArDespachos)
        lStSlot.clear();
    gInNumDespa = 0;
}

void TFrmNmFdesp::VPfDespaClick(QObject*)
{
    VPfDespa->SetServidor(FrmNmTolva->DCOMCnction);
    // The statement is built by adding lines, so the ones of the last click have to go first.
    VPfDespa->SQL.Clear();
    VPfDespa->SQL.Add(QStringLiteral("SELECT COD_DESP,NOM_DESP  "));
    VPfDespa->SQL.Add(QStringLiteral("FROM US_DESPA             "));
    VPfDespa->SQL.Add(QStringLiteral("WHERE COD_EMPR = ") + QString::number(Application->Tag()));
    // Valores follows the order of the selected columns, so entry 0 is COD_DESP. A cancelled pick
    // keeps the code already shown.
    if (CapturarVPField(VPfDespa))
        EdtDespacho->setText(VPfDespa->Valores[0]);
}

void TFrmNmFdesp::SpBagregaClick(QObject*)
{
    // The list has room for 101 codes; one more is refused rather than lost.
    if (gInNumDespa > cInMaxDespachos)
        throw Exception(QStringLiteral("La lista admite a lo sumo %1 despachos").arg(cInMaxDespachos + 1));
    // The comma follows each code, also the last: adding 02 to 01, gives 01,02, in the memo.
    MemLisDespa->setPlainText(Trim(MemLisDespa->toPlainText() + EdtDespacho->text() + QLatin1Char(',')));
    gArDespachos[gInNumDespa] = EdtDespacho->text();
    ++gInNumDespa;
    EdtDespacho->clear();
}

void TFrmNmFdesp::SpeedButton2Click(QObject*)
{
    // With no codes the index below would become -1.
    if (gInNumDespa == 0)
        return;
    // Counted down first, so that the count is the index of the last code. With three codes slot 2
    // is cleared, and the memo is written again from slots 0 and 1.
    --gInNumDespa;
    gArDespachos[gInNumDespa].clear();
    QString lStTexto;
    for (int i = 0; i < gInNumDespa; ++i)
        lStTexto += gArDespachos[i] + QLatin1Char(',');
    MemLisDespa->setPlainText(lStTexto);
}

void TFrmNmFdesp::SpeedButton3Click(QObject*)
{
    MemLisDespa->clear();
    // All slots are cleared, not just the first, because the filter reads on until it meets an
    // empty one.
    for (QString& lStSlot : gArDespachos)
        lStSlot.clear();
    gInNumDespa = 0;
}

void TFrmNmFdesp::SpeedButton7Click(QObject*) { done(mrOk); }
void TFrmNmFdesp::SpeedButton8Click(QObject*) { done(mrCancel); }
