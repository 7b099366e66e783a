#include "UNmTolva.h"

#include "DNmTolva.h"
#include "DataSource.h"
#include "SClientDataSet.h"
#include "SDCOMConnection.h"
#include "VLDBQbe.h"
#include "VNotas.h"

#include <QEvent>
#include <QShowEvent>
#include <utility>

TFrmNmTolva* FrmNmTolva = nullptr;

TFrmNmTolva::TFrmNmTolva(QWidget* parent) : TfrmFormaReporte(parent)
{
    setObjectName(QStringLiteral("FrmNmTolva"));
    setWindowTitle(QStringLiteral("GESTION ADMON. DE RECURSOS HUMANOS - Nómina - Resolución de Cesantías"));
    resize(675, 600);
    NotasVarnel->TituloForma = QStringLiteral("Resolución de Cesantías");
    NotasVarnel->Forma = QStringLiteral("FrmNmTolva");
    DCOMCnction->ServerName = QStringLiteral("VNmTolva.VNmTolvaDmr");
    DCOMCnction->ServerGUID = gStServerGUID;
    DtmNmTolva->AsignarConexion(DCOMCnction);
}

void TFrmNmTolva::FormCreate(QObject* Sender)
{
    DBQbe1->SetDataset(DtmNmTolva->QryNmTolva);
    DtsFrm->SetDataSet(DtmNmTolva->QryNmTolva);
    // The login asks for this program's permission: set before the start-up.
    gStCodPrograma = QStringLiteral("VNmTolva");
    TfrmFormaReporte::FormCreate(Sender);
}

void TFrmNmTolva::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ParentChange && m_mostrada)
        m_reubicada = true;
    TfrmFormaReporte::changeEvent(event);
}

void TFrmNmTolva::showEvent(QShowEvent* event)
{
    // The host embeds the form by giving it a new parent, which hides it; the
    // show that follows is the same window going on in the host's frame, not
    // a new show of the form, so the session is not started again.
    if (!event->spontaneous() && std::exchange(m_reubicada, false)) {
        QWidget::showEvent(event);
        return;
    }
    m_mostrada = true;
    TfrmFormaReporte::showEvent(event);
}

void TFrmNmTolva::cmbEmpresaChange(QObject* Sender)
{
    TfrmFormaReporte::cmbEmpresaChange(Sender);
}

bool TFrmNmTolva::eventFilter(QObject* watched, QEvent* event)
{
    return TfrmFormaReporte::eventFilter(watched, event);
}

QString gStRutaFirma;
int gInCodProt = 0;
QString gStSexResp;
QString gStSexRespC;
QString gStDespacho;
QString gStNiv2;
QString gStNiv3;
QString gStNiv4;
QString gStNiv5;
QString gStNiv6;
bool gBoVistaPrev = false;
QString gStRutaPlan;
