#pragma once
// General library data module: the calendar, number and text routines, the
// re-query of parameterised datasets, the session error log with its report,
// the error and flags logs in the database, the sequence numbers and file
// names, the political-division lookups, the log clean-up calls and the
// library's own direct database connection, shared by every module of the
// suite through the single instance DtmGnLibre.
#include "TextFile.h"
#include "Variant.h"

#include <QChar>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class SClientDataSet;
class SDatabase;
class SDCOMConnection;
class SQuery;
class TDataSet;
class TReport;
class TVarnelDBgrid;

enum TTipoRedondeo { trNormal, trPorArriba, trPorAbajo };

using TArrayVar = std::array<Variant, 2>;   // [0] lower bound, [1] upper bound
using TArrayPalabras = QStringList;

class TDtmGnLibre : public QObject {
    Q_OBJECT
public:
    explicit TDtmGnLibre(QObject* AOwner = nullptr);
    ~TDtmGnLibre() override;

    // Commercial calendar and dates
    bool EsBisiesto(uint16_t Year) const;
    void ValidarLimFecCalComInic(uint16_t& pWoYear, uint16_t& pWoMonth, uint16_t& pWoDay) const;
    void ValidarLimFecCalCom(uint16_t& pWoYear, uint16_t& pWoMonth, uint16_t& pWoDay) const;
    int16_t DiasEntre(TDateTime pDTFechaIni, TDateTime pDTFechaFin, const QString& pStTipoDeCalentario) const;
    int16_t DiasEntreConsol(TDateTime pDTFechaIni, TDateTime pDTFechaFin, const QString& pStTipoDeCalentario) const;
    TDateTime EncodeDateC(int16_t pSmAno, int16_t pSmMes, int16_t pSmDia) const;
    TDateTime SumaAFecha(int16_t pSmCantidad, QChar pChUnidad, TDateTime pTDFecha, bool pBoAjusteUnDia) const;
    TDateTime SumaAFechaComerc(int16_t pSmCantidad, QChar pChUnidad, TDateTime pTDFecha, bool pBoAjusteUnDia,
                               QChar pChTipoCalen) const;
    TDateTime PrimerDiaDelMes(TDateTime pDTFecha) const;
    TDateTime UltimoDiaDelMes(TDateTime pDTFecha) const;
    TDateTime EneroPrimero(TDateTime pDTFecha) const;
    TDateTime DiciembreUltimo(TDateTime pDTFecha) const;
    uint16_t Year(TDateTime pTDFecha) const;
    uint16_t Month(TDateTime pTDFecha) const;
    uint16_t Day(TDateTime pTDFecha) const;
    QString NombreMes(int16_t pSmMes, QChar pChTipo) const;
    QString FormatearFecha(TDateTime pTDFecha, const QString& pStFormato) const;
    QString FechaServidor(TDateTime pDTFecha) const;

    // Stopwatches 1 to 5
    TDateTime Cronometro(uint8_t pByCronometro, QChar pChAccion);
    void IniciarCronometro(uint8_t pByCronometro);
    TDateTime GetTiempoCronometro(uint8_t pByCronometro);

    TDateTime SumaATiempo(int16_t pSmCantidad, QChar pChUnidad, TDateTime pTDTiempo) const;
    QString TimeEllapsed(TDateTime pDtHorInic, TDateTime pDtHorFina) const;

    // Rounding, numbers and texts
    long double RedondearFloat(long double pExNumero, int16_t pSmPotenciaDiez) const;
    long double RedondearValor(long double pNumeroARedondear, int32_t pNumeroDeRedondeo,
                               TTipoRedondeo pTipoRedondeo) const;
    long double RedondearVenez(long double pExNumero) const;
    long double FormatearFloat(const QString& pStFormato, long double pExNumero) const;
    QString FStFormatearFlotante(long double PExValFlot) const;
    QString FormatFloatDef(const QString& Format, const Variant& Value, long double Default) const;
    QString FormatearNumero(long double pExNumero, const QString& pStSeparador, int16_t pSmDecimales) const;
    bool EsFecha(const Variant& pVrFecha) const;
    bool EsNumero(const Variant& pVrNumero) const;
    TArrayVar IntersecRangNum(const Variant& pVrRango1Izq, const Variant& pVrRango1Der,
                              const Variant& pVrRango2Izq, const Variant& pVrRango2Der) const;
    QString CorregirLongitud(int16_t pSmLongitud, const QString& pStCadena, QChar pChTruncamiento,
                             QChar pChRelleno, QChar pChJustificacion) const;
    TArrayPalabras SepararPalabras(const QString& pStFrase) const;

    // SQL texts of datasets
    QString SentenciaWhere(SClientDataSet* pQry) const;
    void VerOrden(SQuery* pQuery, const QString& pStFiltro) const;

    // Re-query of a parameterised dataset: values by position; the statement is
    // sent again only when the dataset is closed, a value differs or pBoForzar
    // holds; the dataset is left open on its first row.
    void ReConsultar(SClientDataSet* pQry, const QVector<Variant>& pVaValores);
    void ReConsultar(SClientDataSet* pQry, const QVector<Variant>& pVaValores, bool pBoForzar);
    void ReConsultar(SQuery* pQry, const QVector<Variant>& pVaValores);
    void ReConsultar(SQuery* pQry, const QVector<Variant>& pVaValores, bool pBoForzar);

    // Session error log: the client list and its report
    int16_t gSmCodigoEmpresa = 0;
    bool gBoIndErro = false;
    QString gStCodUsua;
    QString gStCodProg;
    QString gStRptDefinicion;
    QString gStTituloRpt;

    SClientDataSet* CdsRptErrores;   // the client lines, field TXT_ERRO (1024)
    SClientDataSet* CdsRptErrorAux;  // a packet of lines to copy, memo TEX_EROR
    SClientDataSet* QryGnDloge;      // the session's server log lines (GN_DLOGE)
    TReport* RptErrores;

    void InicLog();
    void GrabarLogCli(const Variant& pVaCodigo, const QString& pStMenErro);
    void GrabarLogQ2Cli(const QString& pStMenErro);
    void CopiarErrores(const QString& pStErrores);
    void CerrarLog(TDateTime pDtHorInic, TDateTime& pDtHorFina);
    void GenerarRptError(int pInSessionID, SClientDataSet* pQryGnEmpre, bool pBoCliente);
    void RptErroresGetValue(const QString& VarName, Variant& Value);

    // Political division: names by code from the lists read once through
    // the server (zero codes hidden by each list's local filter).
    SClientDataSet* QryPais;
    SClientDataSet* QryDpto;
    SClientDataSet* QryMpio;
    SClientDataSet* QryLoca;
    void LocalQuerys(SDCOMConnection* DComConnection, const Variant& Pais, const Variant& Dpto, const Variant& Mpio,
                     const Variant& Loca, QString& NomPais, QString& NomDpto, QString& NomMpio, QString& NomLoca);
    // The server's names of the codes go, as text, into the named fields of
    // pDataSet, which must accept field writes.
    void DiviPol(SDCOMConnection* pConexion, TDataSet* pDataSet, const QVector<Variant>& pVaValores,
                 const QStringList& pStCampos);

    // A session's log rows deleted through the server.
    void LimpiarLogErrores(SDCOMConnection* pDcomCnction, int16_t pSmCodEmpr, int32_t pInSessionID,
                           const QString& pStCodUsua, const QString& pStCodProg);
    void LimpiarRegistroProc(SDCOMConnection* pDcomCnction, int16_t pSmCodEmpr, int32_t pInSessionID,
                             const QString& pStCodUsua, const QString& pStCodProg);

    int16_t VersionMSSQL() const;

    // The library's direct connection, with the installation's settings; it
    // connects only when a caller opens it or a routine that needs it runs.
    SDatabase* DBGnLibre;
    void DBGnLibreAfterConnect(SDatabase* Sender);

    // Error log in the database (GN_DLOGE) on the caller's direct connection:
    // InicLog or InicLogCache once, then lines; in cached mode the rows reach
    // the table 50 at a time and the rest on AplicarLogCache.
    TDateTime gDtFecProc = 0;
    int32_t gInRmtLogP = 0;
    int32_t gInRmtThrd = 0;
    SQuery* QryGnProgr;
    SQuery* QryGnDlogeCount;
    SQuery* QryUpdGnDloge;
    SQuery* QryGnDlogeIns;
    SClientDataSet* QryInsGnDlogeCache;   // the rows not yet written
    void InicLog(const QString& pStNomProg, int16_t pSmCodigoEmpresa, int32_t pInSessionID, SDatabase* pDataBase,
                 const QString& pStCodUsua, TDateTime pDtFecProc, const QString& pStSqlQbe, int32_t pInThreadID);
    void InicLogCache(const QString& pStNomProg, int16_t pSmCodigoEmpresa, int32_t pInSessionID,
                      SDatabase* pDataBase, const QString& pStCodUsua, TDateTime pDtFecProc,
                      const QString& pStSqlQbe, int32_t pInThreadID);
    void GrabarLog(const Variant& pVaCodigo, const QString& pStMenErro);
    void GrabarLogQ2(const QString& pStMenErro);
    void AplicarLogCache();

    // The error text file. No routine knows its name: the caller assigns and
    // opens it (a name from the random GenerarSecuenciaArchivo, say) and closes it.
    TTextFile gTxArcErro;
    void GrabarTitulo(const QString& pStMenErro);

    // Flags log: InicBanderas, GenerarBandera per flag, CerrarBanderas. The
    // rows carry the session of the last InicLog.
    TTextFile gTxArcBand;
    bool gBoBanderasAbierto = false;
    std::unique_ptr<SQuery> gQrTemporalB;
    Variant gDataIB;
    void InicBanderas(const QString& pStArchivoBanderas, SDatabase* pDataBase, const QString& pStCodUsua,
                      TDateTime pDtFecProc);
    void GenerarBandera(const QString& pStMenBand);
    void CerrarBanderas(TDateTime pDtHorInic, TDateTime pDtHorFina);

    // The next number of a company's table, pDataIn = [company, table, column],
    // on DBGnLibre: above the table's own maximum and the last one given.
    int32_t GenerarRMT(const Variant& pDataIn);

    // path/base.ext becomes path/base_001.ext, _002 ... (the first that does
    // not exist, or with pBoUseExist the first not in use).
    QString GenerarSecuenciaArchivo(const QString& pStFileName, bool pBoUseExist) const;
    // pStFileName + three digits 000 to 099 + "." + pStFileExt, one that does
    // not exist or can be written.
    void GenerarSecuenciaArchivo(const QString& pStFileName, const QString& pStFileExt,
                                 QString& pStArchivoError) const;
    bool ArchivoenUso(const QString& pStFileName) const;

    TDataSet* BuscarDataset(TDataSet* pDataset) const;
    int NumeroColumna(TVarnelDBgrid* Grilla, const QString& NomCampo) const;

private:
    QString LimpiarMensajeError(const QString& pStMensaje) const;
    void AgregarLineaError(const QString& pStLinea);
    void CrearQryGnDloge();
    void CrearRptErrores();
    void CrearQrysDiviPol();
    void CrearDBGnLibre();
    QString TextoCodigo(const Variant& pVaCodigo) const;

    void CrearQrysLog();
    void ConstruirSentenciasLog();
    void EscribirLineaLog(const QString& pStPrimera, const QString& pStAgregada);
    void InsertarLineaLog(const QString& pStTexto);
    void AgregarLineaLog(const QString& pStTexto);
    void AgregarLogCache(const QString& pStTexto);
    static QString NombreEjecutable();
    // pAccion in a transaction of its own, or in the caller's when one is open.
    static void EnTransaccion(SDatabase* pDataBase, const std::function<void()>& pAccion);
    SDatabase* ConexionLibre();

    bool gBoCacheLogErrores = false;
    SDatabase* gDbLogCache = nullptr;  // where the cache applies: the database of the last InicLog
    static constexpr int CantidadCronometros = 5;
    std::array<TDateTime, CantidadCronometros> gDtCronometros{};
};

extern TDtmGnLibre* DtmGnLibre;
