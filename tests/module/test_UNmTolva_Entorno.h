#pragma once
// The main form's tests: the form logged in on the local server over the
// demo database, with its data modules, as the module's load leaves them.
#include "../framework/test_UPARAREP_Entorno.h"

#include "DLLUFORM.h"
#include "DNmTolva.h"
#include "UGnLibre.h"
#include "UNmTolva.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <functional>
#include <QLineEdit>
#include <QTest>

// Runs pAccion on the modal window of type T as soon as it is in front.
template <class T>
void CuandoModal(std::function<void(T*)> pAccion)
{
    auto lTimer = new QTimer;
    lTimer->setInterval(10);
    QObject::connect(lTimer, &QTimer::timeout, [lTimer, pAccion] {
        auto lVentana = dynamic_cast<T*>(QApplication::activeModalWidget());
        if (!lVentana || !lVentana->isVisible())
            return;
        lTimer->stop();
        lTimer->deleteLater();
        pAccion(lVentana);
    });
    lTimer->start();
}

class TEntornoPrincipal : public TEntornoForma {
protected:
    void SetUp() override
    {
        TEntornoForma::SetUp();
        // Documents and templates of the run stay inside the test's folders;
        // a document shown to the user opens nothing.
        const QString lStRaiz = RaizPruebas().path();
        Guardar("HOME", lStRaiz.toUtf8());
        Guardar("XDG_CONFIG_HOME", (lStRaiz + QStringLiteral("/.config")).toUtf8());
        Guardar("VNM_TEMPLATES_DIR",
                QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../templates")).absolutePath().toUtf8());
        Guardar("VNM_OPEN_COMMAND", "/bin/true {file}");
        Guardar("VNM_PRINT_COMMAND", "/bin/true {file}");
        GlobalesDeCarga(QStringLiteral("ADMIN"), QString::fromLatin1(kClaveDemo), QStringLiteral("1A"));
        DtmGnLibre = new TDtmGnLibre;
        DtmNmTolva = new TDtmNmTolva;
        FrmNmTolva = new TFrmNmTolva;
        Captura = new TCaptura(nullptr);
        FrmNmTolva->show();
        FrmNmTolva->RethrowShowError();
        ASSERT_TRUE(ErroresMostrados().isEmpty()) << Mostrados();
        f = FrmNmTolva;
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    }

    void TearDown() override
    {
        delete Captura;
        Captura = nullptr;
        delete FrmNmTolva;
        FrmNmTolva = nullptr;
        delete DtmNmTolva;
        DtmNmTolva = nullptr;
        delete DtmGnLibre;
        DtmGnLibre = nullptr;
        TEntornoForma::TearDown();
    }

    // Chooses a type with the keyboard, as the user does in the list.
    void ElegirTipo(int pInTipo)
    {
        QComboBox* lCmb = f->CmbTipRepor;
        lCmb->setFocus();
        if (pInTipo == 0) {
            lCmb->setCurrentIndex(1);
            QTest::keyClick(lCmb, Qt::Key_Up);
        } else {
            lCmb->setCurrentIndex(pInTipo - 1);
            QTest::keyClick(lCmb, Qt::Key_Down);
        }
    }

    // The type chosen and the fields every run of it asks for filled.
    void LlenarCampos(int pInTipo)
    {
        ElegirTipo(pInTipo);
        f->Edtfecpago->setText(pInTipo == 4 ? QStringLiteral("31/10/2025") : QStringLiteral("31/12/2025"));
        f->EdtFecFall->setText(QStringLiteral("01/02/2025"));
        f->Edtproto->setText(QStringLiteral("1"));
        f->EdtIdentEmpl->setText(QStringLiteral("51789234"));
        f->EdtCodRespc->setText(QStringLiteral("79456123"));
    }

    // Types into an edit and leaves it with Tab.
    void Digitar(QLineEdit* pEdit, const QString& pStTexto)
    {
        pEdit->setFocus();
        pEdit->selectAll();
        if (pStTexto.isEmpty())
            QTest::keyClick(pEdit, Qt::Key_Delete);
        else
            QTest::keyClicks(pEdit, pStTexto);
        QTest::keyClick(pEdit, Qt::Key_Tab);
    }

    QStringList MensajesMostrados() const
    {
        QStringList lTextos;
        for (const QJsonObject& lError : ErroresMostrados())
            lTextos << lError["message"].toString();
        return lTextos;
    }

    TFrmNmTolva* f = nullptr;
};
