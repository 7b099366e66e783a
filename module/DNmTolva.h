#pragma once
// The severance data module: every remote dataset of the module, read
// through the main form's connection, and the events of the selections.
#include "Variant.h"

#include <QObject>
#include <optional>

class QLabel;
class QLineEdit;
class SClientDataSet;
class SDCOMConnection;
class TDataSet;
class TDataSource;

// The resolution type: the item index of the main form's type combo at its
// last change (0 to 8; 9 for the empty item, -1 for typed text). The
// selection events read it, so it lives with them.
extern int gInTipReso;

class TDtmNmTolva : public QObject {
    Q_OBJECT
public:
    explicit TDtmNmTolva(QObject* AOwner = nullptr);

    // The datasets' connection belongs to the main form, which is created
    // after this module: the form hands it over when it is built.
    void AsignarConexion(SDCOMConnection* pConexion);
    // The main form's cut-off date edit and record-count label, read and
    // written by the selection events; without them there is no date line
    // and no count shown.
    void AsignarControles(QLineEdit* pEdtfecpago, QLabel* pLblCantidadRegistros);
    // The report form's company list, where the template table looks up the
    // company names.
    void AsignarEmpresas(TDataSet* pCdsGnEmpre);

    // Selections: types 0 to 3, 5 and 6; type 4; types 7 and 8.
    SClientDataSet* QryNmTolva;
    SClientDataSet* QryNmCespa;
    SClientDataSet* QryNmcontr;

    // Company, seccional, user, responsibles, prototype and templates.
    SClientDataSet* QryGnEmpre;
    SClientDataSet* Qryseccional;
    SClientDataSet* QryGnInfsc;
    SClientDataSet* QryCiudad;
    SClientDataSet* QryGnUsuar;
    SClientDataSet* QryNmRResoluc;
    SClientDataSet* QryRcertificado;
    SClientDataSet* QryNmProto;
    SClientDataSet* QryNmrcert;

    // Per employee, contract or date, read by the generators.
    SClientDataSet* QryBiEmple;
    SClientDataSet* QrygnNivel;
    SClientDataSet* QrygnNivel1;
    SClientDataSet* QryBiCargo;
    SClientDataSet* Qrybihvinc;
    SClientDataSet* QryNmEnti;
    SClientDataSet* QryNmBases;
    SClientDataSet* QrySumBase;
    SClientDataSet* QryUsRedoc;
    SClientDataSet* QryNroreso;
    SClientDataSet* QryNmCesan;
    SClientDataSet* QryNmCesaAnt;
    SClientDataSet* QryNmCesaAct;
    SClientDataSet* QryNmDcesa;
    SClientDataSet* QryDeduccion;
    SClientDataSet* QryMaxContr;
    SClientDataSet* QrMaxSecCesan;
    SClientDataSet* QryGnTerce;
    SClientDataSet* QryUsdespa;
    SClientDataSet* QryNiveles;
    SClientDataSet* QryNmdiasn;

    TDataSource* DtsNmcespa;
    TDataSource* DtsNmContr;
    TDataSource* DtsSeccional;
    TDataSource* DtsNmProto;
    TDataSource* DtsNmRCert;

    // Events of the selections
    void QryNmTolvaBeforeOpen(TDataSet* DataSet);
    void QryNmTolvaAfterOpen(TDataSet* DataSet);
    void QryNmTolvaAfterClose(TDataSet* DataSet);
    void QryNmTolvaCalcFields(TDataSet* DataSet);
    void QryNmCespaBeforeOpen(TDataSet* DataSet);
    void QryNmCespaAfterOpen(TDataSet* DataSet);
    void QryNmCespaAfterClose(TDataSet* DataSet);
    void QryNmCespaCalcFields(TDataSet* DataSet);

    // Audit of the template table
    void QryNmRCertNewRecord(TDataSet* DataSet);
    void QryNmRCertAfterEdit(TDataSet* DataSet);
    void QryNmRCertAfterPost(TDataSet* DataSet);

private:
    void CrearSelecciones();
    void CrearContexto();
    void CrearPorEmpleado();
    SClientDataSet* Crear(const QString& pStNombre);
    TDataSource* CrearFuente(const QString& pStNombre, TDataSet* pDataSet);
    std::optional<TDateTime> FechaCorte() const;
    void AgregarLineaFecha(SClientDataSet* pQry, const QString& pStLinea, const std::optional<TDateTime>& pDtFecha);
    void MostrarCantidad(TDataSet* DataSet);
    void CalcularNombres(TDataSet* DataSet, const QString& pStCampoId);
    void MarcarAuditoria(TDataSet* DataSet, const QString& pStEstado);

    QLineEdit* gEdtfecpago = nullptr;
    QLabel* gLblCantidadRegistros = nullptr;
};

extern TDtmNmTolva* DtmNmTolva;
