/*
 * Asks for the office that limits a selection of employees. The code is typed or comes from the
 * list dialog FrmNmFdesp, whose text is copied here when it is accepted. Accepting stores the text
 * in gStDespacho; cancelling leaves that global as it was. The list dialog also leaves its codes
 * in gArDespachos, and TFrmNmTolva::ParamFiltroDespacho turns to gStDespacho only when the first
 * slot of that array is empty.
 */
#include "UNmFdes.h"

#include "Dialogs.h"
#include "StrUtils.h"
#include "UNmFdesp.h"
#include "UNmTolva.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

TFrmFdespacho* FrmFdespacho = nullptr;

TFrmFdespacho::TFrmFdespacho(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("FrmFdespacho"));
    setWindowTitle(QStringLiteral("Resolucion de Cesantías  - Filtrar Despacho"));
    resize(461, 151);
    GroupBox1 = new QGroupBox(QStringLiteral("Despacho"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 8, 445, 60);
    EdtDespacho = new QLineEdit(GroupBox1);
    EdtDespacho->setObjectName(QStringLiteral("EdtDespacho"));
    EdtDespacho->setGeometry(10, 24, 390, 21);
    EdtDespacho->setMaxLength(255);
    BitBCdesp = new QToolButton(GroupBox1);
    BitBCdesp->setObjectName(QStringLiteral("BitBCdesp"));
    BitBCdesp->setText(QStringLiteral("..."));
    BitBCdesp->setGeometry(404, 24, 30, 21);
    SpeedButton7 = new QToolButton(this);
    SpeedButton7->setObjectName(QStringLiteral("SpeedButton7"));
    SpeedButton7->setText(QStringLiteral("Aceptar"));
    SpeedButton7->setGeometry(270, 100, 85, 26);
    SpeedButton8 = new QToolButton(this);
    SpeedButton8->setObjectName(QStringLiteral("SpeedButton8"));
    SpeedButton8->setText(QStringLiteral("Cancelar"));
    SpeedButton8->setGeometry(362, 100, 85, 26);
    connect(BitBCdesp, &QToolButton::clicked, this, [this] { EjecutarManejador([this] { BitBCdespClick(BitBCdesp); }); });
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { SpeedButton7Click(SpeedButton7); });
    connect(SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(SpeedButton8); });
}

void TFrmFdespacho::BitBCdespClick(QObject*)
{
    // A new dialog for each use starts with an empty memo. The old one is deleted here and not
    // after exec, because its memo is still read once it has closed; on the first use the pointer
    // is null and the delete does nothing.
    delete FrmNmFdesp;
    FrmNmFdesp = new TFrmNmFdesp;
    if (FrmNmFdesp->exec() == mrOk)
        EdtDespacho->setText(Trim(FrmNmFdesp->MemLisDespa->toPlainText()));
}

void TFrmFdespacho::SpeedButton7Click(QObject*)
{
    gStDespacho = EdtDespacho->text();
    done(mrOk);
}

void TFrmFdespacho::SpeedButton8Click(QObject*) { done(mrCancel); }
