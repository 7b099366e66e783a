#pragma once
// The severance data module: every remote dataset of the module, read
// through the main form's connection, and the events of the selections.
#include "Variant.h"
#include "Word.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class SClientDataSet;
class SDCOMConnection;
class TDataSet;
class TDataSource;
class TField;
struct TDatosRetro;

// One liquidation base of an employee: the concept's name and the base.
struct TConcepto {
    QString nombre;
    double valor = 0;
};

// The resolution type: the item index of the main form's type combo at its
// last change (0 to 8; 9 for the empty item, -1 for typed text). The
// selection events read it, so it lives with them.
extern int gInTipReso;

// The word processor of the last document opened: each ConexionWord replaces
// them without releasing the previous ones; empty until the first one.
extern std::optional<TWordApplication> gVaWordApp;
extern TWordDocument gVaWordPlan;
extern TWordDocument gVaWordDoc;
extern std::optional<TWordSelection> gVaSeleccion;
extern std::optional<TWordMailMerge> gVaCombinar;
extern std::optional<TWordMailMergeFields> gVaCamposComb;

// State of a run that the generators share with the main form (which holds
// the preview flag, the template folder and the responsibles' sex codes).
extern QString gStInfoSecc;     // seccional address and telephone ("infosec")
extern QString gStFecReso;      // resolution date text; empty when none is known
extern QString gStIdentif;      // "quien se identifica " of the frozen-fund resolution
extern double gDbTotCesa;       // amount recognised by a definitive resolution
extern double gDbNitBene;       // beneficiary of the latest garnishment found, 0 when none
extern double gDbPorDesc;       // percentage of the latest garnishment found

// The year-end merge (types 2 and 3): base concepts of the employee being
// written and of the batch, whether any row was written, and the current
// employee's concept names, base values and fund name.
constexpr int cInParesBase = 13;  // concept and base pairs of the data source
extern int gInNumBases;
extern int gInMaxBases;
extern bool gBoHayDatos;
extern QString gArNomConc[];  // cInMaxDespachos + 1 slots each
extern QString gArValBase[];
extern QString gStFondo;
// "C:\Varnel\Nubo\nm\wrk\DataDoc" + the session's user code + ".doc"
QString RutaDatosCombinacion();

// Number and date formats of the documents, after the regional settings.
QString FormatoMonto(double pDbValor);        // 1.234.567,50
QString FormatoCedula(double pDbValor);       // 79.123.456
QString FormatoCoeficiente(double pDbValor);  // 5 decimals
QString FechaLarga(TDateTime pDtFecha);       // 05 de marzo de 2013
QString FechaLargaCampo(const TField* pCampo);
QString TextoNumero(double pDbValor);         // 15
// The resolution date of the closing line: "dd  dias de mmmm de yyyy", or one blank.
QString FechaDada();

// A field of a dataset's current row by its name, as text or as a number;
// CampoSiHay gives an empty text when the dataset has no row.
QString Campo(TDataSet* pQry, const char* pStCampo);
double Valor(TDataSet* pQry, const char* pStCampo);
QString CampoSiHay(TDataSet* pQry, const char* pStCampo);

// A typed date or whole number; a text that does not convert is refused
// naming its field: "Fecha de Resolución: '' no es una fecha válida".
inline const QString cStFechaCorte = QStringLiteral("Fecha de Corte");
inline const QString cStFechaResolucion = QStringLiteral("Fecha de Resolución");
inline const QString cStFechaFallecimiento = QStringLiteral("Fecha de Fallecimiento");
inline const QString cStNumeroResolucion = QStringLiteral("Número de Resolución");
TDateTime FechaDigitada(const QString& pStCampo, const QString& pStTexto);
TDateTime FechaHoraDigitada(const QString& pStCampo, const QString& pStTexto);
int EnteroDigitado(const QString& pStCampo, const QString& pStTexto);

// A memo's text as the suite's memos give it: lines joined by CR LF.
QString TextoMemo(const QPlainTextEdit* pMemo);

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

    // Documents: the word session, the definitive resolution and its
    // certificate, the operative articles and the shared text routines.
    // They catch nothing: failures reach the run's handler.
    void ConexionWord(const QString& plantilla, const QString& NomDocu);
    void ExportaWord(QChar certificado);
    void ConsultaBasesCesantiaDef(const QString& lstCerti);
    void TotalCesantiaDef(int lInNumtab, double lDbInteres);
    void PieCertificado();
    QString BuscaInfosecc();
    void CuerpoResolucion(QChar TipResu);
    double CalculaEmbargos(double pvalpag);
    void ActualizaCesan(double pvalembar);
    void Notificacion(const QString& nomempl, double codempl);
    QString DescompCadena1era_Muyu(const QString& Pcadena);
    QString NombreDespacho(double Pcodempl, const QString& Pnrocont);
    double DiasNoTrabajados(double pcodempl, TDateTime pfecinic, TDateTime pfecfina);

    // The frozen private-fund resolution ('N') and its certificate ('S')
    // on the row of QryNmCespa (type 4); the zero-value resolution (type 7)
    // and the deceased former employee's (type 8) on the row of QryNmcontr.
    // A print run prints each document once it is complete, as the
    // definitive ones are, so that "Imprimir" always prints.
    void ExportaWordFonPriv(QChar certificado);
    void ExportaWordCeros();
    void ExportaWordExFallecido();

    // The year-end merge of types 2 and 3: the data source of every selected
    // employee, then the typed main document merged into one resolution each.
    void ExportaWordCesaParFin();
    void CrearCombCorrespondencia();
    // The sixteen values of columns 1 to 16 in header order, `cons` an integer.
    void LLenaDocTabla(const TWordDocument& pDocDatos, int pInFila, const QVector<Variant>& pVaValores,
                       const QString* pArNomConc, const QString* pArValBase, int pInTabla);
    void LlenarConceptos(const std::vector<TConcepto>& pBases);
    QVector<Variant> ValoresFila(const QString& pStSeccional, const QString& pStCargo, const QString& pStNivel,
                                 int pInConsecutivo);
    void InsertLines(int LineNum);
    void EscribirResolucionFinDeAno();  // the main document, typed at the selection
    void TablasLiquidacion();           // its bases, totals and liquidated-total tables

    // Audit of the template table
    void QryNmRCertNewRecord(TDataSet* DataSet);
    void QryNmRCertAfterEdit(TDataSet* DataSet);
    void QryNmRCertAfterPost(TDataSet* DataSet);

    // Retroactive resolutions (types 5 and 6): one generator, its gathering
    // and closing stages, and the body of each type.
    void ExportaWordRetro();
    QString NumeroAletras(int Pnumero);
    int MAximoContrato(double pExCodEmpl, const QString& pnrocont);
    QString VerificaDoceaba();

private:
    void ReunirRetro(TDatosRetro& r);
    void AnteriorRetro(TDatosRetro& r, double& pDbDiasAnteriores);
    void VariablesRetro(const TDatosRetro& r);
    void TablaTiempoRetro(const TDatosRetro& r, const QStringList& pTitulos, const QList<int>& pAnchos, bool pBoSinBordes);
    double LiquidacionRetro(SClientDataSet* pQry, bool pBoTruncar);
    void CuerpoRetroDef(const TDatosRetro& r);
    void DeduccionesRetroDef(int pInTabla, double pDbActual, double pDbAnterior, double pDbSaldo, double& pDbEmbargo);
    void ArticulosRetroDef(const TDatosRetro& r, double pDbActual, double pDbAnterior, double pDbSaldo, double pDbEmbargo);
    void CuerpoRetroPar(const TDatosRetro& r);
    void DocumentosRetroPar(const TDatosRetro& r);
    void DeduccionesRetroPar(const TDatosRetro& r, double pDbActual, double pDbSaldo);
    void ArticulosRetroPar(const TDatosRetro& r, double pDbActual, double pDbAnterior, double pDbSubtotal,
                           double pDbSaldoNuevo, double pDbEmbargo);
    void ArticuloBeneficiario(int pInArticulo, const QString& pStCabeza, double pDbEmbargo);
    QString EnLetras(double pDbValor);
    QString SumaEnLetras(double pDbValor);
    void CierreRetro();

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

    // Writing conventions on gVaWordDoc
    void Agregar(const QString& pStTexto);
    void Tamano(int pInPuntos);
    void FuenteArial();
    void Variable(const QString& pStNombre, const QString& pStValor);
    TWordTable AgregarTabla(int pInFilas, int pInColumnas);
    void Celda(int pInTabla, int pInFila, int pInColumna, const QString& pStTexto, bool pBoNegrilla = false);
    void MostrarOImprimir();
    QString NombreCompleto(TDataSet* pQry);
    QString MontoEnFrase(double pDbValor);

    // Tables and closing of types 7 and 8; the documents supplied for type 4
    void TablasBasesYTotales(const QString& pStBase, const QString& pStCesantia);
    void CierreResolucion(const QString& pStNombre, double pDbCedula);
    void DocumentosAportados(const QString& pStNombre, const QString& pStCedula);

    QLineEdit* gEdtfecpago = nullptr;
    QLabel* gLblCantidadRegistros = nullptr;
};

extern TDtmNmTolva* DtmNmTolva;
