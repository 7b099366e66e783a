// General library: political-division lookups, the log clean-up calls and the
// database version setting.
#include "UGnLibre.h"

#include "AppServer.h"
#include "FormatSettings.h"
#include "IniFiles.h"
#include "SClientDataSet.h"
#include "SDCOMConnection.h"
#include "StrUtils.h"
#include "SuitePaths.h"
#include "SysUtils.h"

#include <limits>

namespace {

// Turns country, department, municipality and locality codes into names, either from lists kept in
// the client or by asking the application server, and also deletes log rows through that server
// and reads a version number from an ini file. CrearQrysDiviPol must run before LocalQuerys, which
// opens the lists on first use and then searches them. DiviPol needs no lists: it sends the codes
// and writes the returned names into dataset fields. The clean-up methods share EjecutarBorrado,
// which turns a failed status into an exception.
const QString kNoExiste = QStringLiteral("NO EXISTE");

// Holds bare pointers, which is enough because ListaDiviPol converts the texts to QString while
// the literals it is given are still alive.
struct TCampoDiviPol {
    const char* nombre;
    TFieldType tipo;
    int tamano;
    const char* titulo;
};

// Only describes the list and leaves it closed, so no connection is needed yet; AbrirLista
// supplies one later.
SClientDataSet* ListaDiviPol(QObject* pDueno, const char* pStNombre, const char* pStComando, const char* pStFiltro,
                             std::initializer_list<TCampoDiviPol> pCampos)
{
    auto* lQry = new SClientDataSet(pDueno);
    lQry->SetName(QString::fromLatin1(pStNombre));
    lQry->SetCommandText(QString::fromLatin1(pStComando));
    // Titles are decoded as UTF-8 because display text may carry accents, while names and SQL are
    // plain ASCII.
    for (const TCampoDiviPol& lCampo : pCampos)
        lQry->AddField(QString::fromLatin1(lCampo.nombre), lCampo.tipo, lCampo.tamano,
                       QString::fromUtf8(lCampo.titulo));
    // Applies on top of the command's own WHERE and keeps only rows whose code is above 0, so a
    // row with code 0 is not offered as a place.
    lQry->SetFilter(QString::fromLatin1(pStFiltro));
    lQry->SetFiltered(true);
    return lQry;
}

// An open list is kept as it is, whatever connection the caller passes now.
void AbrirLista(SClientDataSet* pQry, SDCOMConnection* pConexion)
{
    if (pQry->Active())
        return;
    // Server and provider are set before Open, which fetches the rows through them.
    pQry->RemoteServer = pConexion;
    pQry->ProviderName = QStringLiteral("DtsPTemporal");
    pQry->Open();
}

QString NombreDe(SClientDataSet* pQry, const QString& pStClaves, const QVector<Variant>& pVaClaves)
{
    // Locate takes a plain value for one key field and an array for several, so a lone key is
    // unwrapped.
    const Variant lVaClaves = pVaClaves.size() == 1 ? pVaClaves[0] : Variant(pVaClaves);
    if (!pQry->Locate(pStClaves, lVaClaves))
        return kNoExiste;
    // Rows of gn_divip carry their name in nom_mpio at every level, so departments and
    // municipalities share this lookup. Countries have nom_pais instead, and LocalQuerys looks
    // them up itself.
    return pQry->FieldByName(QStringLiteral("nom_mpio"))->AsString();
}

// One EjecutarSQL call; only the status 1 is a failure.
void EjecutarBorrado(SDCOMConnection* pConexion, const QString& pStSentencia, const QVector<Variant>& pVaValores,
                     const QString& pStError)
{
    // The server receives one flat array: the statement, then its values in the order of the
    // statement's parameters.
    QVector<Variant> lVaDatos{pStSentencia};
    lVaDatos += pVaValores;
    Variant lVaEntrada(lVaDatos), lVaSalida, lVaError;
    const Variant lVaEstado =
        pConexion->AppServer()->Call(QStringLiteral("EjecutarSQL"), {&lVaEntrada, &lVaSalida, &lVaError});
    if (lVaEstado.toInt() == 1)
        throw Exception(pStError + VarToStr(lVaError));
}

// The order company, session, user, program must match the parameters of the DELETE statements
// below, because the values travel without names.
QVector<Variant> ValoresSesion(int16_t pSmCodEmpr, int32_t pInSessionID, const QString& pStCodUsua,
                               const QString& pStCodProg)
{
    return {Variant::SmallInt(pSmCodEmpr), Variant(pInSessionID), pStCodUsua, pStCodProg};
}

} // namespace

// Meant to run once per object, since another call would create a second set of lists and point
// the members at it.
void TDtmGnLibre::CrearQrysDiviPol()
{
    QryPais = ListaDiviPol(this, "QryPais", "select * from gn_paise", "cod_pais > 0",
                           {{"cod_pais", TFieldType::ftSmallint, 0, "Pais"},
                            {"nom_pais", TFieldType::ftString, 40, "Nombre Pais"},
                            {"abr_pais", TFieldType::ftString, 8, ""},
                            {"ind_pais", TFieldType::ftInteger, 0, ""},
                            {"cod_mone", TFieldType::ftSmallint, 0, ""},
                            {"act_usua", TFieldType::ftString, 8, ""},
                            {"act_hora", TFieldType::ftDateTime, 0, ""},
                            {"act_esta", TFieldType::ftString, 1, ""}});
    // The table holds departments, municipalities and localities together; cod_mpio = 0 picks the
    // department rows.
    QryDpto = ListaDiviPol(this, "QryDpto",
                           "select  cod_pais,cod_dpto,nom_mpio from gn_divip where  cod_mpio =  0", "cod_dpto > 0",
                           {{"cod_dpto", TFieldType::ftSmallint, 0, ""},
                            {"nom_mpio", TFieldType::ftString, 30, "Nombre Departamento"},
                            {"cod_pais", TFieldType::ftSmallint, 0, ""}});
    // Without cod_loca = 0 the localities of a municipality would come too, and one country,
    // department and municipality key would match several rows.
    QryMpio = ListaDiviPol(this, "QryMpio",
                           "select   cod_pais,cod_dpto,cod_mpio,nom_mpio from gn_divip where   cod_mpio  >  0 and "
                           "cod_loca = 0",
                           "cod_mpio > 0",
                           {{"cod_pais", TFieldType::ftSmallint, 0, ""},
                            {"cod_dpto", TFieldType::ftSmallint, 0, ""},
                            {"cod_mpio", TFieldType::ftSmallint, 0, ""},
                            {"nom_mpio", TFieldType::ftString, 30, ""}});
    // No fields are declared here, yet LocalQuerys reads nom_mpio from this list, so that column
    // has to stay in the select.
    QryLoca = ListaDiviPol(this, "QryLoca",
                           "select cod_pais,cod_dpto,cod_mpio,cod_loca,nom_mpio from gn_divip where cod_loca > 0",
                           "cod_loca > 0", {});
}

void TDtmGnLibre::LocalQuerys(SDCOMConnection* DComConnection, const Variant& Pais, const Variant& Dpto,
                              const Variant& Mpio, const Variant& Loca, QString& NomPais, QString& NomDpto,
                              QString& NomMpio, QString& NomLoca)
{
    // The first call fetches all four lists, even when no locality is asked for. Later calls
    // search the open lists, so changes made on the server are not seen while they stay open.
    for (SClientDataSet* lQry : {QryPais, QryDpto, QryMpio, QryLoca})
        AbrirLista(lQry, DComConnection);

    NomPais = QryPais->Locate(QStringLiteral("cod_pais"), Pais)
                  ? QryPais->FieldByName(QStringLiteral("nom_pais"))->AsString()
                  : kNoExiste;
    // Each level is searched with the codes above it, because a department or municipality code
    // only has meaning within its parent.
    NomDpto = NombreDe(QryDpto, QStringLiteral("cod_pais;cod_dpto"), {Pais, Dpto});
    NomMpio = NombreDe(QryMpio, QStringLiteral("cod_pais;cod_dpto;cod_mpio"), {Pais, Dpto, Mpio});
    // Cleared first so that a name left from the caller's previous lookup does not survive when
    // there is no locality.
    NomLoca.clear();
    if (Loca.isNull())
        return;
    // Locality 0 means none: the list holds only codes above 0, so it is not found and the name
    // stays empty. A code such as 7 without a row gives NO EXISTE.
    if (QryLoca->Locate(QStringLiteral("cod_pais;cod_dpto;cod_mpio;cod_loca"),
                        Variant(QVector<Variant>{Pais, Dpto, Mpio, Loca})))
        NomLoca = QryLoca->FieldByName(QStringLiteral("nom_mpio"))->AsString();
    else if (Loca != Variant(0))
        NomLoca = kNoExiste;
}

void TDtmGnLibre::DiviPol(SDCOMConnection* pConexion, TDataSet* pDataSet, const QVector<Variant>& pVaValores,
                          const QStringList& pStCampos)
{
    // Nulls become 0 rather than being dropped, which keeps each code in its place: {1, 5, null}
    // is sent as {1, 5, 0}.
    QVector<Variant> lVaCodigos;
    for (const Variant& lVaValor : pVaValores)
        lVaCodigos << (lVaValor.isNull() ? Variant(0) : lVaValor);
    Variant lVaEntrada(lVaCodigos), lVaNombres(QVector<Variant>{}), lVaError = QString();
    const Variant lVaEstado =
        pConexion->AppServer()->Call(QStringLiteral("DiviPol"), {&lVaEntrada, &lVaNombres, &lVaError});
    // Here any status other than 0 is a failure, unlike EjecutarBorrado, where only 1 is.
    if (lVaEstado.toInt() != 0)
        throw Exception(VarToStr(lVaError));
    const int lInNombres = lVaNombres.arrayCount();
    for (int i = 0; i < pStCampos.size(); ++i) {
        // Names and fields are paired by position, and surplus names are ignored. With two names
        // for three fields, the first two fields are filled before this throws.
        if (i >= lInNombres)
            throw EVariantError(QStringLiteral("DiviPol: el servidor devolvió %1 valores para %2 campos")
                                    .arg(lInNombres)
                                    .arg(pStCampos.size()));
        pDataSet->FieldByName(pStCampos[i])->SetText(VarToStr(lVaNombres[i]));
    }
}

void TDtmGnLibre::LimpiarLogErrores(SDCOMConnection* pDcomCnction, int16_t pSmCodEmpr, int32_t pInSessionID,
                                    const QString& pStCodUsua, const QString& pStCodProg)
{
    // Prepared once for both deletions, so they address the same company, session, user and
    // program.
    const QVector<Variant> lVaValores =
        ValoresSesion(pSmCodEmpr, pInSessionID, UpperCase(Trim(pStCodUsua)), UpperCase(Trim(pStCodProg)));
    // The detail goes before its header. If this deletion fails, the exception keeps the second
    // from running and the header stays.
    EjecutarBorrado(pDcomCnction,
                    QStringLiteral(" DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = "
                                   ":PIN_RMT_LOGP)    AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    "
                                   "AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) "),
                    lVaValores, QStringLiteral("Error al Borrar el Detalle del Log de Errores: "));
    EjecutarBorrado(pDcomCnction,
                    QStringLiteral(" DELETE FROM GN_LOGPR  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = "
                                   ":PIN_RMT_LOGP)    AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    "
                                   "AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) "),
                    lVaValores, QStringLiteral("Error al Borrar el Log de Errores: "));
}

void TDtmGnLibre::LimpiarRegistroProc(SDCOMConnection* pDcomCnction, int16_t pSmCodEmpr, int32_t pInSessionID,
                                      const QString& pStCodUsua, const QString& pStCodProg)
{
    // Unlike LimpiarLogErrores, user and program go as given and only case is ignored, so
    // surrounding spaces count in the comparison.
    EjecutarBorrado(pDcomCnction,
                    QStringLiteral(" DELETE FROM GN_RGPRO  WHERE (COD_EMPR = :PSM_COD_EMPR) AND        (RMT_IPRO = "
                                   ":PIN_RMT_IPRO) AND        (UPPER (COD_USUA) = UPPER (:PST_COD_USUA)) AND        "
                                   "(UPPER (COD_PROG) = UPPER (:PST_COD_PROG)) "),
                    ValoresSesion(pSmCodEmpr, pInSessionID, pStCodUsua, pStCodProg),
                    QStringLiteral("Error al Borrar el Registro del Proceso: "));
}

// The file is read on each call. A missing entry, a text that is not a number, or one outside 16
// bits such as 40000 gives 65, while 70 gives 70.
int16_t TDtmGnLibre::VersionMSSQL() const
{
    const TIniFile lIniTextos(MapSuitePath(QStringLiteral("c:\\varnel\\version\\textos.ini")));
    int lInVersion = 0;
    // A number beyond the 16-bit result is no version either.
    if (!TryStrToInt(lIniTextos.ReadString(QStringLiteral("VERSION"), QStringLiteral("MSSQL"), QStringLiteral("65")),
                     lInVersion)
        || lInVersion < std::numeric_limits<int16_t>::min() || lInVersion > std::numeric_limits<int16_t>::max())
        return 65;
    return static_cast<int16_t>(lInVersion);
}
