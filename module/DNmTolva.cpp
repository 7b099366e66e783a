/*
 * Builds a set of client datasets with their SQL, typed parameters and persistent fields, and
 * holds the code that runs as they open, close, calculate and post. The constructor creates them
 * without opening any; connection, screen controls and company lookup arrive afterwards through
 * the Asignar methods. Opening QryNmTolva or QryNmCespa first appends conditions to the statement,
 * for QryNmTolva by gInTipReso and for both by the typed date, then writes the row count to a
 * label. Each of their rows takes the employee's names from QryBiEmple. NM_RCERT records are
 * stamped with user, server time and state, and the table is read again after a post.
 */
#include "DNmTolva.h"

#include "DataSource.h"
#include "FormatSettings.h"
#include "Forms.h"
#include "SClientDataSet.h"
#include "SDCOMConnection.h"
#include "UGnLibre.h"
#include "UPARAREP.h"

#include <QLabel>
#include <QLineEdit>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>

// Picks the conditions that QryNmTolvaBeforeOpen adds to the statement. It is read at the moment
// of opening, so it has to be set before Open; changing it afterwards does nothing to rows already
// loaded.
int gInTipReso = 0;
// Starts null and the constructor does not set it, so the code that creates the data module has to
// assign it.
TDtmNmTolva* DtmNmTolva = nullptr;

namespace {

using enum TFieldType;

// One persistent field as Declarar hands it to AddField. The last two members have defaults, so
// {"COD_EMPR", ftSmallint} is a complete entry, while a string field also gives its width, as in
// {"INI_EMPR", ftString, 10}.
struct TCampo {
    const char* nombre;
    TFieldType tipo;
    int tamano = 0;
    const char* titulo = "";
};

// Statement lines, the declared type of each parameter in statement order
// (ftUnknown: typed by the value it gets) and the persistent fields.
void Declarar(SClientDataSet* pQry, std::initializer_list<const char*> pLineas,
              std::initializer_list<TFieldType> pTiposParam, std::initializer_list<TCampo> pCampos)
{
    // The statement goes in before the parameters are typed: the list that Items() walks below
    // comes from the :names in this text, so swapping the two loops would leave nothing to type.
    // Lines are read as UTF-8 because literals here hold accented letters.
    for (const char* lLinea : pLineas)
        pQry->SQL().Add(QString::fromUtf8(lLinea));
    // Types are matched by position, not by name, and a name used twice takes two places.
    // QryNmProto shows it: PCODEMPR, PCODPROT, PCODEMPR again and PFECLIQU need four entries,
    // smallint three times and then a date. Adding, removing or moving a parameter in a statement
    // means changing its type list in step.
    int lInPos = 0;
    for (TFieldType lTipo : pTiposParam)
        pQry->Params().Items(lInPos++)->SetDataType(lTipo);
    // Fields are added in list order. The QryGnEmpre call passes empty lists for lines and types,
    // so there only this loop does any work.
    for (const TCampo& lCampo : pCampos)
        pQry->AddField(QString::fromUtf8(lCampo.nombre), lCampo.tipo, lCampo.tamano,
                       QString::fromUtf8(lCampo.titulo));
}

// The widths are at least those of the QryBiEmple fields that CalcularNombres copies in: 60
// against 40 for surnames, 40 against 25 for the name, 1 against 1 for the sex. Widening a source
// field beyond these needs the same change here.
void AgregarNombresCalculados(SClientDataSet* pQry)
{
    pQry->AddCalcField(QStringLiteral("DtfApeEmpl"), ftString, 60, QStringLiteral("Apellidos"));
    pQry->AddCalcField(QStringLiteral("DtfNomEmpl"), ftString, 40, QStringLiteral("Nombre"));
    pQry->AddCalcField(QStringLiteral("DtfSexEmpl"), ftString, 1, QStringLiteral("Sexo"));
}

// "DtsP" + the name without its leading "Qry" (or "Qr"), case kept.
QString NombreProveedor(const QString& pStNombre)
{
    // The longer prefix has to be tried first, as "Qr" also matches every name that begins with
    // "Qry". QryNmTolva gives DtsPNmTolva; in the other order it would give DtsPyNmTolva. The
    // short prefix serves QrMaxSecCesan, which becomes DtsPMaxSecCesan. The comparison ignores
    // case.
    for (const QLatin1String lPrefijo : {QLatin1String("Qry"), QLatin1String("Qr")})
        if (pStNombre.startsWith(lPrefijo, Qt::CaseInsensitive))
            return QStringLiteral("DtsP") + pStNombre.mid(lPrefijo.size());
    // A name with neither prefix is kept whole after "DtsP".
    return QStringLiteral("DtsP") + pStNombre;
}

// The employee id of a name lookup: a 32-bit integer. Ids beyond that range
// go as their whole value instead, since cutting them to 32 bits would show
// another employee's name, or none.
Variant IdEmpleado(const TField* pCampo)
{
    // The fraction goes before the range test, so the test sees the number that would be
    // converted. Both limits are included: 2147483647 travels as an integer and 2147483648 as a
    // double. Converting a double outside the range to int32_t is undefined in C++, so the test
    // has to come before the cast. A null field is for the caller to rule out, as CalcularNombres
    // does.
    const double lExId = std::trunc(pCampo->AsFloat());
    if (lExId >= std::numeric_limits<int32_t>::min() && lExId <= std::numeric_limits<int32_t>::max())
        return Variant(int32_t(lExId));
    return Variant(lExId);
}

} // namespace

// The three creation steps do not depend on one another as long as none of them opens a dataset.
// The handlers do cross over: those set in CrearSelecciones reach QryBiEmple, which only exists
// once CrearPorEmpleado has run. Opening a selection from inside the constructor would therefore
// break.
TDtmNmTolva::TDtmNmTolva(QObject* AOwner) : QObject(AOwner)
{
    setObjectName(QStringLiteral("DtmNmTolva"));
    CrearSelecciones();
    CrearContexto();
    CrearPorEmpleado();
}

// Gives a dataset its name, its provider and the settings shared by all datasets here. The
// provider name is derived from the dataset name, so renaming a dataset also changes the provider
// it asks for on the server.
SClientDataSet* TDtmNmTolva::Crear(const QString& pStNombre)
{
    // Created with the data module as parent, which is what lets AsignarConexion find it among the
    // direct children.
    auto* lQry = new SClientDataSet(this);
    lQry->SetName(pStNombre);
    lQry->ProviderName = NombreProveedor(pStNombre);
    lQry->Company = 0;
    lQry->SAuditFields = false;
    return lQry;
}

// Pairs a data source with its dataset and makes it a child of the data module. The dataset must
// already exist, so each call follows the Crear of its dataset.
TDataSource* TDtmNmTolva::CrearFuente(const QString& pStNombre, TDataSet* pDataSet)
{
    auto* lFuente = new TDataSource(this);
    lFuente->setObjectName(pStNombre);
    lFuente->SetDataSet(pDataSet);
    return lFuente;
}

void TDtmNmTolva::AsignarConexion(SDCOMConnection* pConexion)
{
    // Reaches the datasets that exist at this moment and are direct children of the module. One
    // created after this call would have no connection until it is called again. It has to run
    // before any dataset opens, and before MarcarAuditoria, which calls the server through
    // QryNmrcert.
    for (SClientDataSet* lQry : findChildren<SClientDataSet*>(QString(), Qt::FindDirectChildrenOnly))
        lQry->RemoteServer = pConexion;
}

void TDtmNmTolva::AsignarControles(QLineEdit* pEdtfecpago, QLabel* pLblCantidadRegistros)
{
    // Either control may be null. Without the edit FechaCorte gives no date and no date condition
    // is added; without the label MostrarCantidad returns at once.
    gEdtfecpago = pEdtfecpago;
    gLblCantidadRegistros = pLblCantidadRegistros;
}

void TDtmNmTolva::AsignarEmpresas(TDataSet* pCdsGnEmpre)
{
    // Completes the lookup field that CrearContexto declares with a null dataset. The dataset
    // given here must have COD_EMPR, which is matched with the record's own COD_EMPR, and
    // NOM_EMPR, whose value is shown.
    QryNmrcert->FieldByName(QStringLiteral("DtfNmbEmpresa"))->LookupDataSet = pCdsGnEmpre;
}

// Creates the three datasets whose row count goes to the label, and ties their events to the
// methods below. QryNmTolva and QryNmCespa gain conditions as they open; QryNmcontr gets no
// BeforeOpen handler and goes out as its statement stands.
void TDtmNmTolva::CrearSelecciones()
{
    // The statement ends inside its WHERE clause on purpose: lines beginning with AND are added at
    // the end just before opening. A GROUP BY or ORDER BY placed here would turn those additions
    // into invalid SQL. The aliases A and B are also used by the added lines, so they cannot be
    // renamed here alone.
    QryNmTolva = Crear(QStringLiteral("QryNmTolva"));
    Declarar(QryNmTolva,
             {"SELECT DISTINCT  A.COD_EMPL,A.NRO_CONT,A.COD_CARG,B.FEC_DESD,B.FEC_HAST,",
              "       B.DIA_TRAB,B.DIA_NOTR,B.FEC_CESA,B.VAL_PCES,B.VAL_PINT,B.RMT_CESA,B.VAL_SCES,",
              "       A.COD_NIV1,B.PER_LIQU,BAS_LIQU, A.COD_NIV2, A.COD_NIV3, A.COD_NIV4,A.COD_NIV5,",
              "      A.COD_NIV6, A.COD_CCOS",
              "FROM NM_CONTR  A, NM_CESAN B",
              "WHERE A.COD_EMPR = B.COD_EMPR",
              "  AND A.COD_EMPL = B.COD_EMPL",
              "  AND A.NRO_CONT = B.NRO_CONT"},
             {},
             {{"Cod_empl", ftFloat, 0, "Identificación"},
              {"nro_cont", ftString, 12, "Contrato"},
              {"COD_CARG", ftString, 6, "Cargo"},
              {"FEC_DESD", ftDateTime, 0, "Fecha Desde"},
              {"FEC_HAST", ftDateTime, 0, "Fecha Hasta"},
              {"DIA_TRAB", ftFloat, 0, "Días Trabajados"},
              {"DIA_NOTR", ftFloat, 0, "Días No Trabajados"},
              {"FEC_CESA", ftDateTime, 0, "Fecha Pago de Cesantía"},
              {"VAL_PCES", ftFloat, 0, "Valor Pagado por Cesantía"},
              {"VAL_PINT", ftFloat, 0, "Valor Pagado Por Intereses"},
              {"RMT_CESA", ftInteger, 0, "Consecutivo"},
              {"VAL_SCES", ftFloat, 0, "Valor Saldo"},
              {"COD_NIV1", ftInteger, 0, "Nivel 1"},
              {"PER_LIQU", ftSmallint, 0, "Periodo Liquidado"},
              {"BAS_LIQU", ftFloat, 0, "Base Liqudación"},
              {"COD_NIV2", ftInteger, 0, "Nivel 2"},
              {"COD_NIV3", ftInteger, 0, "Nivel 3"},
              {"COD_NIV4", ftInteger, 0, "Nivel 4"},
              {"COD_NIV5", ftInteger, 0, "Nivel 5"},
              {"COD_NIV6", ftInteger, 0, "Nivel 6"},
              {"COD_CCOS", ftSmallint, 0, "Centro Costo"}});
    // The statement brings no names, only the employee id, so these columns stay blank until
    // QryNmTolvaCalcFields fills them row by row.
    AgregarNombresCalculados(QryNmTolva);
    QryNmTolva->BeforeOpen = [this](TDataSet* DataSet) { QryNmTolvaBeforeOpen(DataSet); };
    QryNmTolva->AfterOpen = [this](TDataSet* DataSet) { QryNmTolvaAfterOpen(DataSet); };
    QryNmTolva->AfterClose = [this](TDataSet* DataSet) { QryNmTolvaAfterClose(DataSet); };
    QryNmTolva->OnCalcFields = [this](TDataSet* DataSet) { QryNmTolvaCalcFields(DataSet); };

    // Like QryNmTolva, the statement must end inside its WHERE clause with B as the alias of the
    // second table, because QryNmCespaBeforeOpen may add a condition on B.FEC_LIQU.
    QryNmCespa = Crear(QStringLiteral("QryNmCespa"));
    Declarar(QryNmCespa,
             {"SELECT A.COD_EMPL,A.NRO_CONT,A.COD_CARG,B.VAL_PCES,B.FEC_AUTO,B.VAL_PAGO,",
              "       B.COD_MCES,B.OBS_SEVA, A.COD_NIV1",
              "FROM NM_CONTR  A, NM_CESPA B",
              "WHERE A.COD_EMPR = B.COD_EMPR",
              "  AND A.COD_EMPL = B.COD_EMPL",
              "  AND A.NRO_CONT = B.NRO_CONT",
              "  AND A.IND_ACTI = 'A'"},
             {},
             {{"COD_EMPL", ftFloat, 0, "Identificación"},
              {"NRO_CONT", ftString, 12, "Contrato"},
              {"COD_CARG", ftString, 6, "Cargo"},
              {"VAL_PCES", ftFloat, 0, "Valor Pagado por Cesantias"},
              {"FEC_AUTO", ftDateTime, 0, "Fecha Autorización"},
              {"VAL_PAGO", ftFloat, 0, "Valor Pagado"},
              {"COD_MCES", ftString, 1},
              {"OBS_SEVA", ftMemo, 0, "Observaciones"},
              {"COD_NIV1", ftInteger, 0, "Nivel 1 "}});
    // Both amounts get the same display rule: a null or empty value shows as blank text and never
    // reaches FormatoMonto, anything else is formatted as a number. Only the shown text changes;
    // the stored value stays as it is.
    for (const char* lStCampo : {"VAL_PCES", "VAL_PAGO"})
        QryNmCespa->FieldByName(QString::fromLatin1(lStCampo))->OnGetText = [](const Variant& pVaValor) {
            return pVaValor.isNull() || pVaValor.isEmpty() ? QString() : FormatoMonto(pVaValor.toDouble());
        };
    // These are the same three fields, with the same widths, that AgregarNombresCalculados adds,
    // but in reverse order. Calling the helper instead would change the field order of this
    // dataset.
    QryNmCespa->AddCalcField(QStringLiteral("DtfSexEmpl"), ftString, 1, QStringLiteral("Sexo"));
    QryNmCespa->AddCalcField(QStringLiteral("DtfNomEmpl"), ftString, 40, QStringLiteral("Nombre"));
    QryNmCespa->AddCalcField(QStringLiteral("DtfApeEmpl"), ftString, 60, QStringLiteral("Apellidos"));
    QryNmCespa->BeforeOpen = [this](TDataSet* DataSet) { QryNmCespaBeforeOpen(DataSet); };
    QryNmCespa->AfterOpen = [this](TDataSet* DataSet) { QryNmCespaAfterOpen(DataSet); };
    QryNmCespa->AfterClose = [this](TDataSet* DataSet) { QryNmCespaAfterClose(DataSet); };
    QryNmCespa->OnCalcFields = [this](TDataSet* DataSet) { QryNmCespaCalcFields(DataSet); };
    DtsNmcespa = CrearFuente(QStringLiteral("DtsNmcespa"), QryNmCespa);

    // Names and sex come straight from the join with BI_EMPLE, so no calculated fields or lookups
    // through QryBiEmple are needed. The joins are inner: a contract without a matching employee
    // or post does not appear.
    QryNmcontr = Crear(QStringLiteral("QryNmcontr"));
    Declarar(QryNmcontr,
             {"SELECT A.NRO_CONT,B.COD_EMPL,B.NOM_EMPL,B.APE_EMPL,B.SEX_EMPL,C.COD_CARG,C.NOM_CARG,",
              "       A.FEC_CESA",
              "FROM NM_CONTR A,BI_EMPLE B,BI_CARGO C",
              "WHERE A.COD_EMPR = B.COD_EMPR",
              " AND  A.COD_EMPL = B.COD_EMPL",
              " AND  A.COD_EMPR = C.COD_EMPR",
              " AND  A.COD_CARG = C.COD_CARG"},
             {},
             {{"NRO_CONT", ftString, 12, "Nro. Contrato"},
              {"COD_EMPL", ftFloat, 0, "Identificación"},
              {"NOM_EMPL", ftString, 25, "Nombre"},
              {"APE_EMPL", ftString, 40, "Apellidos"},
              {"SEX_EMPL", ftString, 1, "Sexo"},
              {"COD_CARG", ftString, 6, "Cargo"},
              {"NOM_CARG", ftString, 40, "Nombre Cargo"},
              {"FEC_CESA", ftDateTime, 0, "Fecha Cesantias"}});
    // Its grid is the selection of types 7 and 8: the count tells its rows too.
    QryNmcontr->AfterOpen = [this](TDataSet* DataSet) { MostrarCantidad(DataSet); };
    // By the time this runs the dataset is no longer active, so the label goes back to 0.
    QryNmcontr->AfterClose = [this](TDataSet* DataSet) { MostrarCantidad(DataSet); };
    DtsNmContr = CrearFuente(QStringLiteral("DtsNmContr"), QryNmcontr);
}

// Creates the datasets about company, branch, user and process, along with the editable NM_RCERT
// table. Apart from QryGnEmpre and QryNmrcert, their statements take parameters that must hold
// values before opening.
void TDtmNmTolva::CrearContexto()
{
    // The provider holds the company statement: the client sends none.
    QryGnEmpre = Crear(QStringLiteral("QryGnEmpre"));
    // Replaces the name that Crear derived, which would have been DtsPGnEmpre. It therefore has to
    // come after Crear.
    QryGnEmpre->ProviderName = QStringLiteral("DtsGnEmpre");
    // With no statement text on the client there are no :names to make a parameter from, so this
    // one is created by hand. The Declarar call that follows passes an empty type list, as the
    // type is already given here.
    QryGnEmpre->Params().CreateParam(ftSmallint, QStringLiteral("PSM_COD_EMPR"), ptInput);
    Declarar(QryGnEmpre, {}, {},
             {{"COD_EMPR", ftSmallint}, {"INI_EMPR", ftString, 10}, {"NOM_EMPR", ftString, 80},
              {"BMP_REPO", ftBlob}, {"NIT_EMPR", ftFloat}, {"PAI_EMPR", ftSmallint}});
    Qryseccional = Crear(QStringLiteral("Qryseccional"));
    Declarar(Qryseccional,
             {"select  COD_SECC, NOM_SECC, NIT_SECC   ",
              "from GN_INFSC  ",
              "where   COD_EMPR =:pcodempr",
              "  and    NIT_SECC  >200"},
             {ftSmallint},
             {{"COD_SECC", ftString, 10}, {"NOM_SECC", ftString, 40}, {"NIT_SECC", ftString, 10}});
    DtsSeccional = CrearFuente(QStringLiteral("DtsSeccional"), Qryseccional);
    // Joined with GN_REUSC, so it returns only the branches linked to the given user, whereas
    // Qryseccional looks at the company's branches without regard to the user.
    QryGnInfsc = Crear(QStringLiteral("QryGnInfsc"));
    Declarar(QryGnInfsc,
             {"select A.COD_SECC,A.NOM_SECC,A.NIT_SECC,A.DIR_SECC,A.TEL_SECC",
              "from GN_INFSC  A,GN_REUSC B ",
              "where  A.COD_EMPR =:pcodempr",
              "  AND  A.COD_EMPR = B.cod_empr",
              "  AND  A.COD_SECC = B.cod_secc ",
              "  AND  B.COD_USUA = :pcodusua"},
             {ftSmallint, ftString},
             {{"COD_SECC", ftString, 10}, {"NOM_SECC", ftString, 40}, {"NIT_SECC", ftString, 10},
              {"DIR_SECC", ftString, 50}, {"TEL_SECC", ftString, 10}});
    // Inside the subquery A and B stand for GN_INFSC and GN_REUSC and hide the outer GN_TERCE and
    // gn_divip, so B.NIT_EMPR is read from GN_REUSC. The company appears once outside and once
    // inside, which makes three parameters in all: company, company, user. Code that fills them by
    // position has to give the company twice.
    QryCiudad = Crear(QStringLiteral("QryCiudad"));
    Declarar(QryCiudad,
             {"SELECT B.NOM_MPIO",
              "FROM GN_TERCE A, gn_divip B",
              "WHERE  A.COD_EMPR = :pcodempr",
              " AND   A.COD_DPTO = B.COD_DPTO",
              " AND   A.COD_MPIO = B.COD_MPIO",
              " AND   A.COD_PAIS = B.COD_PAIS",
              " AND   A.cod_terc IN (SELECT B.NIT_EMPR",
              "   FROM GN_INFSC  A,GN_REUSC B",
              "   WHERE A.COD_EMPR =:pcodempr",
              "     AND A.COD_EMPR = B.cod_empr",
              "     AND A.COD_SECC = B.cod_secc",
              "     AND B.COD_USUA =:pcodusua )"},
             {ftString, ftString, ftString},
             {{"NOM_MPIO", ftString, 30}});
    QryGnUsuar = Crear(QStringLiteral("QryGnUsuar"));
    Declarar(QryGnUsuar,
             {"SELECT COD_USUA,NOM_USUA",
              "FROM GN_USUAR",
              "WHERE COD_USUA =:PCODUSUA"},
             {ftString},
             {{"COD_USUA", ftString, 8}, {"NOM_USUA", ftString, 40}});
    QryNmRResoluc = Crear(QStringLiteral("QryNmRResoluc"));
    Declarar(QryNmRResoluc,
             {"SELECT COD_EMPL",
              " FROM BI_EMPLE",
              " WHERE COD_EMPR = :PCODEMPR",
              "      AND COD_EMPL = :PCODEMPL "},
             {ftSmallint, ftFloat},
             {{"COD_EMPL", ftFloat}});
    // Same statement as QryNmRResoluc, but a dataset of its own with its own provider,
    // DtsPRcertificado. Each can be open on a different employee. Either one comes back empty when
    // the employee does not exist in that company.
    QryRcertificado = Crear(QStringLiteral("QryRcertificado"));
    Declarar(QryRcertificado,
             {"SELECT COD_EMPL",
              " FROM BI_EMPLE",
              " WHERE COD_EMPR = :PCODEMPR",
              "      AND COD_EMPL = :PCODEMPL "},
             {ftSmallint, ftFloat},
             {{"COD_EMPL", ftFloat}});
    // A process is returned only if NM_BASES also has a 'C' row for it in the same company with
    // exactly the given settlement date. An empty result can thus mean an unknown process or one
    // without such rows on that date.
    QryNmProto = Crear(QStringLiteral("QryNmProto"));
    Declarar(QryNmProto,
             {"SELECT A.COD_PROT,B.NOM_PROT",
              " FROM NM_PROTO A,NM_TPROT B",
              " WHERE A.COD_EMPR  = :PCODEMPR",
              "      AND A.COD_PROT  =:PCODPROT",
              "      AND A.COD_PROT = B.COD_PROT",
              "      AND A.COD_EMPR = B.COD_EMPR",
              "      AND A.COD_PROT IN (SELECT DISTINCT COD_PROT FROM NM_BASES",
              "                         WHERE  COD_EMPR = :PCODEMPR",
              "                            AND PRO_CESO = 'C'",
              "                            AND FEC_LIQU = :PFECLIQU )"},
             {ftSmallint, ftSmallint, ftSmallint, ftDateTime},
             {{"COD_PROT", ftSmallint}, {"NOM_PROT", ftString, 40}});
    DtsNmProto = CrearFuente(QStringLiteral("DtsNmProto"), QryNmProto);
    // The one dataset here with handlers for new, edited and posted records. It has no WHERE
    // clause, so it loads the rows of every company. The three ACT_ fields are declared because
    // MarcarAuditoria writes to them.
    QryNmrcert = Crear(QStringLiteral("QryNmrcert"));
    Declarar(QryNmrcert,
             {"select * from NM_RCERT"},
             {},
             {{"ACT_USUA", ftString, 8}, {"ACT_HORA", ftDateTime}, {"ACT_ESTA", ftString, 1},
              {"COD_EMPR", ftSmallint, 0, "Empresa"}, {"FIL_PLAN", ftString, 15, "Plantilla"}});
    // The lookup dataset is null for now, since it belongs to other code and is supplied later
    // through AsignarEmpresas. Until then the field has nowhere to take a company name from.
    QryNmrcert->AddLookupField(QStringLiteral("DtfNmbEmpresa"), ftString, 60, QStringLiteral("Nombre Empresa"),
                               nullptr, QStringLiteral("COD_EMPR"), QStringLiteral("COD_EMPR"),
                               QStringLiteral("NOM_EMPR"))
        ->SetDisplayWidth(80);
    QryNmrcert->OnNewRecord = [this](TDataSet* DataSet) { QryNmRCertNewRecord(DataSet); };
    QryNmrcert->AfterEdit = [this](TDataSet* DataSet) { QryNmRCertAfterEdit(DataSet); };
    QryNmrcert->AfterPost = [this](TDataSet* DataSet) { QryNmRCertAfterPost(DataSet); };
    DtsNmRCert = CrearFuente(QStringLiteral("DtsNmRCert"), QryNmrcert);
}

// Creates the datasets that answer for one employee, contract, post or similar key. In each of
// them the company is the first parameter, typed ftSmallint, and nothing is opened here: the code
// that needs an answer fills the parameters and opens.
void TDtmNmTolva::CrearPorEmpleado()
{
    // Source of the names that CalcularNombres copies. It goes through NM_CONTR and BI_CARGO, so
    // an employee without a contract, or whose post is not found, gives no row. With two contracts
    // there are two rows, but name, surnames and sex come from BI_EMPLE and are equal in both, so
    // reading the first is enough for them. The post can differ between the rows.
    QryBiEmple = Crear(QStringLiteral("QryBiEmple"));
    Declarar(QryBiEmple,
             {"SELECT B.COD_EMPL,B.NOM_EMPL,B.APE_EMPL,B.SEX_EMPL,C.COD_CARG,C.NOM_CARG",
              "FROM NM_CONTR A,BI_EMPLE B,BI_CARGO C",
              "WHERE A.COD_EMPR = B.COD_EMPR ",
              " AND  A.COD_EMPL = B.COD_EMPL",
              " AND  A.COD_EMPR = C.COD_EMPR",
              " AND  A.COD_CARG = C.COD_CARG",
              " AND  B.COD_EMPR =:P_COD_EMPR",
              " AND  B.COD_EMPL =:P_COD_EMPL"},
             {ftSmallint, ftFloat},
             {{"COD_EMPL", ftFloat}, {"NOM_EMPL", ftString, 25}, {"APE_EMPL", ftString, 40},
              {"SEX_EMPL", ftString, 1}, {"COD_CARG", ftString, 6}, {"NOM_CARG", ftString, 40}});
    // Finds the level name through the contract's rmt_nive, which points at a node of the tree,
    // and only for contracts with ind_acti 'A'. It takes no contract number, so an employee with
    // several such contracts can give several rows.
    QrygnNivel = Crear(QStringLiteral("QrygnNivel"));
    Declarar(QrygnNivel,
             {"select b.nom_nive, c.cod_empl",
              "from gn_anive a, gn_nivel b, nm_contr c",
              "where",
              "b.cod_empr=a.cod_empr and",
              "b.ide_arbo=a.ide_arbo and",
              "b.cod_nive=a.cod_nive and",
              "b.ide_nive=a.ide_nive and",
              "b.num_nive=a.num_nive and",
              "a.cod_empr=c.cod_empr and",
              "a.cod_arbo=c.cod_arbo and",
              "a.ide_arbo=c.ide_arbo and",
              "a.rmt_aniv=c.rmt_nive and",
              "a.ide_arbo='BI' and",
              "a.cod_arbo=3 and",
              "c.ind_acti='A' and",
              "a.cod_empr=:P_COD_EMPR and",
              "c.cod_empl=:P_COD_EMPL "},
             {ftSmallint, ftFloat},
             {{"nom_nive", ftString, 90}, {"cod_empl", ftFloat}});
    // Differs from QrygnNivel in that it matches the contract's cod_niv4 with the node code, asks
    // for one level number and one contract, and does not test ind_acti. Mind the order of the
    // parameters: level number before contract number. The contract number is left untyped and
    // takes the type of the value it is given.
    QrygnNivel1 = Crear(QStringLiteral("QrygnNivel1"));
    Declarar(QrygnNivel1,
             {"select distinct c.cod_empl , b.nom_nive, c.nro_cont, c.rmt_nive",
              "from gn_anive a, gn_nivel b, nm_contr c",
              "where",
              "a.cod_empr=b.cod_empr and",
              "a.cod_nive=b.cod_nive and",
              "a.ide_nive=b.ide_nive and",
              "a.cod_empr=c.cod_empr and",
              "c.cod_niv4=a.cod_nive and",
              "a.ide_arbo='BI' and",
              "a.cod_arbo=3 and",
              "a.COD_EMPR =:P_COD_EMPR and",
              "c.COD_EMPL =:P_COD_EMPL and",
              "a.num_nive =:P_NUM_NIVE and",
              "c.nro_cont =:P_NRO_CONT"},
             {ftSmallint, ftFloat, ftSmallint, ftUnknown},
             {{"cod_empl", ftFloat}, {"nom_nive", ftString, 90}, {"nro_cont", ftString, 12},
              {"rmt_nive", ftInteger}});
    QryBiCargo = Crear(QStringLiteral("QryBiCargo"));
    Declarar(QryBiCargo,
             {"SELECT COD_CARG,NOM_CARG",
              "FROM BI_CARGO ",
              "WHERE IND_ACTI ='A'",
              "  AND COD_EMPR =:P_COD_EMPR",
              "  AND COD_CARG  =:P_COD_CARG"},
             {ftSmallint, ftString},
             {{"COD_CARG", ftString, 6}, {"NOM_CARG", ftString, 40}});
    Qrybihvinc = Crear(QStringLiteral("Qrybihvinc"));
    Declarar(Qrybihvinc,
             {"SELECT COD_EMPL,NRO_CONT,FEC_DEJA",
              "FROM BI_HVINC",
              "WHERE COD_EMPR =:P_COD_EMPR",
              "  AND COD_EMPL =:P_COD_EMPL",
              "  AND NRO_CONT =:P_NRO_CONT"},
             {ftSmallint, ftFloat, ftString},
             {{"COD_EMPL", ftFloat}, {"NRO_CONT", ftString, 12}, {"FEC_DEJA", ftDateTime}});
    // The account and the entity name come from different branches by design of the join: COD_SUCU
    // is the account's own, while the name is read from the entity's row with COD_SUCU 0. An
    // account at branch 3 still gets its name from row 0, and an entity without that row drops out
    // of the result.
    QryNmEnti = Crear(QStringLiteral("QryNmEnti"));
    Declarar(QryNmEnti,
             {"SELECT A.RMT_CUEN,A.NRO_CUEN,A.COD_SUCU,A.COD_ENTI,B.NOM_ENTI",
              "FROM NM_CUENT A,NM_ENTID B",
              "WHERE A.COD_EMPR = :PCODEMPR",
              " AND  A.COD_EMPR = B.COD_EMPR",
              " AND  A.COD_ENTI = B.COD_ENTI",
              " AND  A.TIP_ENTI = B.TIP_ENTI",
              " AND  A.COD_EMPL = :PCODEMPL",
              " AND  A.NRO_CONT = :PNROCONT",
              " AND  A.TIP_ENTI = 'AFC'",
              "AND B.COD_SUCU = 0"},
             {ftSmallint, ftFloat, ftString},
             {{"RMT_CUEN", ftInteger}, {"NRO_CUEN", ftString, 20}, {"COD_SUCU", ftSmallint},
              {"COD_ENTI", ftSmallint}, {"NOM_ENTI", ftString, 40}});
    // The payment date is compared with both fec_liqu and fec_base, so it fills the fourth and the
    // fifth parameter. A row counts if either date matches; giving different values to the two
    // places would change what the condition means.
    QryNmBases = Crear(QStringLiteral("QryNmBases"));
    Declarar(QryNmBases,
             {"select distinct a.cod_conc, a.val_base, a.fec_liqu, c.nom_conc",
              "from nm_bases a, nm_conce c",
              "where a.cod_empr= c.cod_empr and",
              "      a.cod_conc= c.cod_conc and",
              "      a. pro_ceso= 'C' and",
              "      a.cod_empr=:p_cod_empr and",
              "      a.cod_empl=:p_cod_empl and",
              "      a.nro_cont=:p_nro_cont and",
              "     (a.fec_liqu=:p_fec_pago or a.fec_base=:p_fec_pago) and",
              "      a.con_liqu=1560 "},
             {ftSmallint, ftFloat, ftString, ftDateTime, ftDateTime},
             {{"cod_conc", ftSmallint}, {"val_base", ftFloat}, {"fec_liqu", ftDateTime},
              {"nom_conc", ftString, 40}});
    // Adds up val_base under the same conditions as QryNmBases, but without DISTINCT and without
    // the join to nm_conce. Two rows alike in every listed column show once there and count twice
    // here. A sum without rows is still one row holding null, so look at the field, not at
    // IsEmpty, to know whether there was anything to add.
    QrySumBase = Crear(QStringLiteral("QrySumBase"));
    Declarar(QrySumBase,
             {"SELECT SUM(val_base) sum_base",
              "FROM nm_bases",
              "WHERE  pro_ceso= 'C' and",
              "      cod_empr=:p_cod_empr and",
              "      cod_empl=:p_cod_empl and",
              "      nro_cont=:p_nro_cont and",
              "      (fec_liqu=:p_fec_pago or",
              "      fec_base=:p_fec_pago) and",
              "      con_liqu=1560  ",
              "   --  and  obs_erva like '%LIQUIDACION CESANTIAS FIN DE AÑO%'"},
             {ftSmallint, ftFloat, ftString, ftUnknown, ftUnknown},
             {{"sum_base", ftFloat}});
    QryUsRedoc = Crear(QStringLiteral("QryUsRedoc"));
    Declarar(QryUsRedoc,
             {"SELECT COD_EMPL,NRO_CONT,FEC_SOLI,DOC_MEN1,DOC_MEN2,DOC_MEN3,",
              "       DOC_MEN4,DOC_MEN5,DOC_MEN6,DOC_MEN7,DOC_MEN8,FEC_RESO",
              "FROM US_REDOC",
              "WHERE COD_EMPR = :PCODEMPR",
              "  AND COD_EMPL = :PCODEMPL",
              "  AND NRO_CONT = :PNROCONT"},
             {ftSmallint, ftFloat, ftString},
             {{"COD_EMPL", ftFloat}, {"NRO_CONT", ftString, 12}, {"FEC_SOLI", ftDateTime},
              {"DOC_MEN1", ftString, 255}, {"DOC_MEN2", ftString, 255}, {"DOC_MEN3", ftString, 255},
              {"DOC_MEN4", ftString, 255}, {"DOC_MEN5", ftString, 255}, {"DOC_MEN6", ftString, 255},
              {"DOC_MEN7", ftString, 255}, {"DOC_MEN8", ftString, 255}, {"FEC_RESO", ftDateTime}});
    // The settlement date is left as ftUnknown and takes the type of the value assigned, so that
    // value has to be a real date and not its text.
    QryNroreso = Crear(QStringLiteral("QryNroreso"));
    Declarar(QryNroreso,
             {"SELECT FEC_RESO,NRO_RESO",
              "FROM  NM_CESPA B",
              "WHERE COD_EMPR =:PCODEMPR",
              "  AND COD_EMPL  =:PCODEMPL",
              "  AND NRO_CONT =:PNROCONT",
              "  AND FEC_LIQU    =:PFECLIQU"},
             {ftSmallint, ftFloat, ftString, ftUnknown},
             {{"FEC_RESO", ftDateTime}, {"NRO_RESO", ftString, 12}});
    // Ordered by SEC_EMPL from high to low, so the first row after opening is the contract's
    // latest sequence number. Code that reads only the current row depends on this order.
    QryNmCesan = Crear(QStringLiteral("QryNmCesan"));
    Declarar(QryNmCesan,
             {"SELECT *  FROM NM_CESAN",
              "WHERE COD_EMPR =:PCODEMPR ",
              "  AND COD_EMPL =:PCODEMPL",
              "  AND NRO_CONT =:PNROCONT",
              " ORDER BY  SEC_EMPL DESC "},
             {ftSmallint, ftFloat, ftString},
             {{"cod_empl", ftFloat}, {"nro_cont", ftString, 12}, {"sec_empl", ftSmallint},
              {"per_liqu", ftSmallint}, {"nro_reso", ftString, 12}, {"fec_reso", ftDateTime},
              {"fec_desd", ftDateTime}, {"fec_hast", ftDateTime}, {"dia_trab", ftFloat},
              {"dia_notr", ftFloat}, {"fec_cesa", ftDateTime}, {"fec_inte", ftDateTime},
              {"sue_basi", ftFloat}, {"sal_vari", ftFloat}, {"bas_liqu", ftFloat}, {"val_cesa", ftFloat},
              {"val_inte", ftFloat}, {"por_inte", ftFloat}, {"val_pces", ftFloat}, {"val_tota", ftFloat},
              {"val_paga", ftFloat}});
    // Asks for one period of one contract. QryNmCesaAct has the same statement, and being separate
    // datasets they can hold two different periods open at the same time. Here the period is the
    // third parameter and the contract the fourth.
    QryNmCesaAnt = Crear(QStringLiteral("QryNmCesaAnt"));
    Declarar(QryNmCesaAnt,
             {"select *",
              "from  nm_cesan",
              "where cod_empr=:Pcodempr",
              " and  cod_empl =:Pcodempl",
              " and  per_liqu =:Pperliq",
              " and nro_cont =:pnrocont "},
             {ftSmallint, ftFloat, ftSmallint, ftString},
             {{"cod_empr", ftSmallint}, {"rmt_cesa", ftInteger}, {"cod_empl", ftFloat},
              {"nro_cont", ftString, 12}, {"sec_empl", ftSmallint}, {"per_liqu", ftSmallint},
              {"nro_reso", ftString, 12}, {"fec_reso", ftDateTime}, {"fec_desd", ftDateTime},
              {"fec_hast", ftDateTime}, {"dia_trab", ftFloat}, {"dia_notr", ftFloat},
              {"fec_cesa", ftDateTime}, {"fec_inte", ftDateTime}, {"sue_basi", ftFloat},
              {"sal_vari", ftFloat}, {"bas_liqu", ftFloat}, {"val_cesa", ftFloat}, {"val_inte", ftFloat},
              {"por_inte", ftFloat}, {"val_pces", ftFloat}, {"val_pint", ftFloat}, {"val_cuot", ftFloat},
              {"val_tota", ftFloat}, {"val_paga", ftFloat}, {"val_sces", ftFloat}, {"val_sint", ftFloat},
              {"val_sald", ftFloat}, {"tip_cesa", ftString, 1}, {"tip_regi", ftString, 1},
              {"nro_auto", ftString, 10}, {"fec_auto", ftDateTime}, {"cod_mces", ftString, 1},
              {"cod_enti", ftSmallint}, {"cod_sucu", ftSmallint}, {"cod_terc", ftFloat},
              {"num_cheq", ftString, 12}, {"act_usua", ftString, 8}, {"act_hora", ftDateTime},
              {"act_esta", ftString, 1}});
    // Keep its parameters in line with QryNmCesaAnt, since the two statements are equal. The field
    // lists differ in one entry: SUS_PATR is declared only here, so reading it from the other
    // dataset would not find it.
    QryNmCesaAct = Crear(QStringLiteral("QryNmCesaAct"));
    Declarar(QryNmCesaAct,
             {"select *",
              "from  nm_cesan",
              "where cod_empr=:Pcodempr",
              " and  cod_empl =:Pcodempl",
              " and  per_liqu =:Pperliq",
              " and nro_cont =:pnrocont "},
             {ftSmallint, ftFloat, ftSmallint, ftString},
             {{"cod_empr", ftSmallint}, {"rmt_cesa", ftInteger}, {"cod_empl", ftFloat},
              {"nro_cont", ftString, 12}, {"sec_empl", ftSmallint}, {"per_liqu", ftSmallint},
              {"nro_reso", ftString, 12}, {"fec_reso", ftDateTime}, {"fec_desd", ftDateTime},
              {"fec_hast", ftDateTime}, {"dia_trab", ftFloat}, {"dia_notr", ftFloat},
              {"fec_cesa", ftDateTime}, {"fec_inte", ftDateTime}, {"sue_basi", ftFloat},
              {"sal_vari", ftFloat}, {"bas_liqu", ftFloat}, {"val_cesa", ftFloat}, {"val_inte", ftFloat},
              {"por_inte", ftFloat}, {"val_pces", ftFloat}, {"val_pint", ftFloat}, {"val_cuot", ftFloat},
              {"val_tota", ftFloat}, {"val_paga", ftFloat}, {"val_sces", ftFloat}, {"val_sint", ftFloat},
              {"val_sald", ftFloat}, {"tip_cesa", ftString, 1}, {"tip_regi", ftString, 1},
              {"nro_auto", ftString, 10}, {"fec_auto", ftDateTime}, {"cod_mces", ftString, 1},
              {"cod_enti", ftSmallint}, {"cod_sucu", ftSmallint}, {"cod_terc", ftFloat},
              {"num_cheq", ftString, 12}, {"act_usua", ftString, 8}, {"act_hora", ftDateTime},
              {"act_esta", ftString, 1}, {"SUS_PATR", ftString, 1}});
    QryNmDcesa = Crear(QStringLiteral("QryNmDcesa"));
    Declarar(QryNmDcesa,
             {"SELECT *",
              "FROM NM_DCESA",
              "WHERE COD_EMPR = :PCODEMPR ",
              "   AND  RMT_CESA = :PRMTCESA "},
             {ftSmallint, ftSmallint},
             {{"ACT_USUA", ftString, 8}, {"ACT_HORA", ftDateTime}, {"ACT_ESTA", ftString, 1},
              {"COD_EMPR", ftSmallint}, {"RMT_CESA", ftInteger}, {"LIQ_BRUT", ftFloat},
              {"TOT_RETI", ftFloat}, {"VAL_PIG1", ftFloat}, {"VAL_PIG2", ftFloat}, {"VAL_PIG3", ftFloat},
              {"VAL_PIG4", ftFloat}, {"EXI_REIN", ftString, 1}, {"VAL_REIN", ftFloat},
              {"COD_RETI", ftString, 12}, {"FEC_REIN", ftDateTime}});
    // Nothing computes it: it stays empty.
    QryNmDcesa->AddCalcField(QStringLiteral("DtfNmbRetiro"), ftString, 40);
    // Sums what was paid in periods strictly before the given one: with 2020 as the parameter,
    // 2019 counts and 2020 does not. It covers all contracts of the employee, as no contract is
    // asked for. With no earlier period the single row holds null.
    QryDeduccion = Crear(QStringLiteral("QryDeduccion"));
    Declarar(QryDeduccion,
             {"SELECT SUM(VAL_PCES)  AS VAL_PCES",
              "FROM NM_CESAN",
              "WHERE COD_EMPR = :PCODEMPR",
              "  AND COD_EMPL = :PCODEMPL ",
              "  AND PER_LIQU < :PPERLIQU"},
             {ftSmallint, ftFloat, ftSmallint},
             {{"VAL_PCES", ftFloat}});
    // Lists contract numbers below the given one in rising order of FEC_CESA, so the contract with
    // the latest date is at the end and not in the first row. A contract with several NM_CESAN
    // rows is repeated.
    QryMaxContr = Crear(QStringLiteral("QryMaxContr"));
    Declarar(QryMaxContr,
             {"select  a.nro_cont ",
              "from nm_cesan a",
              "where a.cod_empr = :pcodempr",
              "      and a.cod_empl = :pcodempl",
              "     and  a.nro_cont <:pnrocont",
              "order by   a.fec_cesa"},
             {ftSmallint, ftFloat, ftString},
             {{"nro_cont", ftString, 12}});
    // MAX gives one row even when nothing matches, with null in SEC_EMPL. IsEmpty therefore does
    // not tell a contract without records; IsNull on the field does.
    QrMaxSecCesan = Crear(QStringLiteral("QrMaxSecCesan"));
    Declarar(QrMaxSecCesan,
             {"select  MAX(SEC_EMPL) AS SEC_EMPL",
              "from nm_cesan",
              "where  cod_empr = :pcodempr",
              "      and cod_empl = :pcodempl",
              "     and  nro_cont =:pnrocont"},
             {ftSmallint, ftFloat, ftString},
             {{"SEC_EMPL", ftSmallint}});
    QryGnTerce = Crear(QStringLiteral("QryGnTerce"));
    Declarar(QryGnTerce,
             {"SELECT COD_TERC,NOM_TERC,APE_TERC",
              "FROM GN_TERCE",
              "WHERE COD_EMPR =:PCODEMPR",
              "      AND COD_TERC =:PCODTERC "},
             {ftSmallint, ftFloat},
             {{"COD_TERC", ftFloat}, {"NOM_TERC", ftString, 40}, {"APE_TERC", ftString, 40}});
    QryUsdespa = Crear(QStringLiteral("QryUsdespa"));
    Declarar(QryUsdespa,
             {"SELECT COD_DESP ,NOM_DESP,NOM_MUNI",
              "FROM US_DESPA",
              "WHERE COD_EMPR =:PCODEMPR",
              "    AND   COD_DESP  =:PCODDESP"},
             {ftSmallint, ftString},
             {{"COD_DESP", ftString, 12}, {"NOM_DESP", ftString, 90}, {"NOM_MUNI", ftString, 90}});
    // Brings the level codes as the contract stores them, without their names, which QrygnNivel
    // and QrygnNivel1 look up.
    QryNiveles = Crear(QStringLiteral("QryNiveles"));
    Declarar(QryNiveles,
             {"SELECT COD_EMPL,NRO_CONT,COD_ARBO,IDE_ARBO,COD_NIV1,COD_NIV2,COD_NIV3,",
              "       COD_NIV4,COD_NIV5,COD_NIV6,COD_NIV7,RMT_NIVE",
              "FROM NM_CONTR",
              "WHERE COD_EMPR =:PCODEMPR",
              "  AND COD_EMPL =:PCODEMPL",
              "  AND NRO_CONT =:PNROCONT"},
             {ftSmallint, ftFloat, ftString},
             {{"COD_EMPL", ftFloat}, {"NRO_CONT", ftString, 12}, {"COD_ARBO", ftSmallint},
              {"IDE_ARBO", ftString, 2}, {"COD_NIV1", ftInteger}, {"COD_NIV2", ftInteger},
              {"COD_NIV3", ftInteger}, {"COD_NIV4", ftInteger}, {"COD_NIV5", ftInteger},
              {"COD_NIV6", ftInteger}, {"COD_NIV7", ftInteger}, {"RMT_NIVE", ftInteger}});
    // Counts only absences that lie wholly within the range, since both start and end date must
    // fall between PFECINIC and PFECFINA. For 1 January to 31 March, one from 28 March to 2 April
    // is left out entirely, not counted up to the 31st. The two dates alternate in the six
    // parameters: company, employee, start, end, start, end.
    QryNmdiasn = Crear(QStringLiteral("QryNmdiasn"));
    Declarar(QryNmdiasn,
             {"SELECT SUM(NUM_DIAS) NUM_DIAS FROM NM_DIASN",
              "WHERE cod_empr =:PCODEMPR",
              " AND cod_empl = :PCODEMPL",
              " AND fec_desd >=:PFECINIC",
              " AND fec_desd <=:PFECFINA",
              " AND fec_hast >=:PFECINIC",
              " AND fec_hast <=:PFECFINA",
              " AND cod_conc IN (SELECT cod_conc FROM  NM_CONCE WHERE int_cont = 'S') "},
             {ftSmallint, ftFloat, ftDateTime, ftDateTime, ftDateTime, ftDateTime},
             {{"NUM_DIAS", ftFloat}});
}

// Adds the conditions of the chosen type and then the date, if there is one. With type 2 and a
// date the statement ends in TIP_CESA = 'F', TIP_REGI = 'O' and FEC_CESA = :PFECESA. The additions
// go after whatever the statement holds at that moment.
void TDtmNmTolva::QryNmTolvaBeforeOpen(TDataSet*)
{
    const std::optional<TDateTime> lDtFecha = FechaCorte();
    TStringList& lSql = QryNmTolva->SQL();
    switch (gInTipReso) {
    case 0:
    case 1:
    case 5:
        lSql.Add(QStringLiteral(" AND A.IND_ACTI in ('I' , 'R' )"));
        lSql.Add(QStringLiteral(" AND B.TIP_CESA = 'D'"));
        break;
    case 2:
        lSql.Add(QStringLiteral(" AND B.TIP_CESA = 'F'"));
        lSql.Add(QStringLiteral(" AND B.TIP_REGI = 'O'"));
        break;
    case 3:
        lSql.Add(QStringLiteral(" AND B.TIP_CESA = 'F'"));
        lSql.Add(QStringLiteral(" AND B.TIP_REGI = 'C'"));
        break;
    // Other types get no condition of their own, only the date line.
    default:
        break;
    }
    AgregarLineaFecha(QryNmTolva, QStringLiteral(" AND B.FEC_CESA = :PFECESA "), lDtFecha);
}

void TDtmNmTolva::QryNmCespaBeforeOpen(TDataSet*)
{
    // The type in gInTipReso plays no part here, and the date is compared with FEC_LIQU, not with
    // FEC_CESA as in the other selection. The parameter keeps the name PFECESA because
    // AgregarLineaFecha looks for it under that name.
    AgregarLineaFecha(QryNmCespa, QStringLiteral(" AND B.FEC_LIQU = :PFECESA "), FechaCorte());
}

// Read before any line goes in: a date that does not convert raises and
// leaves the statement as it was.
std::optional<TDateTime> TDtmNmTolva::FechaCorte() const
{
    // No edit, or an edit without text, means no date filter, so rows of all dates come back. Text
    // made only of spaces is not empty and goes on to be converted.
    if (!gEdtfecpago || gEdtfecpago->text().isEmpty())
        return std::nullopt;
    return FechaDigitada(cStFechaCorte, gEdtfecpago->text());
}

void TDtmNmTolva::AgregarLineaFecha(SClientDataSet* pQry, const QString& pStLinea,
                                    const std::optional<TDateTime>& pDtFecha)
{
    // Without a date neither line nor parameter may be added: a :PFECESA left without a value
    // would still take part in the comparison.
    if (!pDtFecha)
        return;
    // The line has to go in before ParamByName, as the parameter comes into being with the text
    // that names it. A line passed by a new caller must therefore contain :PFECESA.
    pQry->SQL().Add(pStLinea);
    pQry->ParamByName(QStringLiteral("PFECESA"))->SetAsDate(*pDtFecha);
}

void TDtmNmTolva::MostrarCantidad(TDataSet* DataSet)
{
    if (!gLblCantidadRegistros)
        return;
    // The same method serves opening and closing. A closed dataset counts as 0 without being asked
    // for its rows; an open one with 12 rows gives "Selección de Empleados (12 Reg.)". The
    // selections share one label, so it tells the state of whichever opened or closed last.
    const int lInCantidad = DataSet->Active() ? DataSet->RecordCount() : 0;
    gLblCantidadRegistros->setText(QStringLiteral("Selección de Empleados (") + QString::number(lInCantidad) +
                                   QStringLiteral(" Reg.)"));
}

void TDtmNmTolva::QryNmTolvaAfterOpen(TDataSet* DataSet) { MostrarCantidad(DataSet); }
void TDtmNmTolva::QryNmTolvaAfterClose(TDataSet* DataSet) { MostrarCantidad(DataSet); }
void TDtmNmTolva::QryNmCespaAfterOpen(TDataSet* DataSet) { MostrarCantidad(DataSet); }
void TDtmNmTolva::QryNmCespaAfterClose(TDataSet* DataSet) { MostrarCantidad(DataSet); }

// Each handler passes the id field as its own dataset declares it, which is why the two spellings
// differ.
void TDtmNmTolva::QryNmTolvaCalcFields(TDataSet* DataSet) { CalcularNombres(DataSet, QStringLiteral("Cod_empl")); }
void TDtmNmTolva::QryNmCespaCalcFields(TDataSet* DataSet) { CalcularNombres(DataSet, QStringLiteral("COD_EMPL")); }

// ReConsultar goes to the server only when the employee changes, so the rows
// of one employee cost one request.
void TDtmNmTolva::CalcularNombres(TDataSet* DataSet, const QString& pStCampoId)
{
    const TField* lId = DataSet->FieldByName(pStCampoId);
    // A row without an id keeps its three names blank and costs no request.
    if (lId->IsNull())
        return;
    // The values go in the order of the statement's parameters, company first and employee second.
    // The company is the one held in the application's Tag.
    DtmGnLibre->ReConsultar(QryBiEmple, {Variant(Application->Tag()), IdEmpleado(lId)});
    // Reached when the id has no employee with a contract and post in this company; the names stay
    // blank and the row itself is still shown.
    if (QryBiEmple->IsEmpty())
        return;
    // Copies as text from the current row of QryBiEmple, so it may only run after the empty check
    // above.
    auto copiar = [&](const char* pStCalculado, const char* pStOrigen) {
        DataSet->FieldByName(QString::fromLatin1(pStCalculado))
            ->SetAsString(QryBiEmple->FieldByName(QString::fromLatin1(pStOrigen))->AsString());
    };
    copiar("DtfNomEmpl", "NOM_EMPL");
    copiar("DtfApeEmpl", "APE_EMPL");
    copiar("DtfSexEmpl", "SEX_EMPL");
}

void TDtmNmTolva::QryNmRCertNewRecord(TDataSet* DataSet)
{
    // State "A" marks a new record, as against "M" for an edited one.
    MarcarAuditoria(DataSet, QStringLiteral("A"));
    // Fills in the current company, which is also the key by which the lookup field finds the
    // company name to show.
    DataSet->FieldByName(QStringLiteral("COD_EMPR"))->SetAsInteger(Application->Tag());
}

// Runs when editing begins, not when the record is saved, so the stamped time is that of entering
// edit mode.
void TDtmNmTolva::QryNmRCertAfterEdit(TDataSet* DataSet) { MarcarAuditoria(DataSet, QStringLiteral("M")); }

// The table is read again, as the server now holds it.
void TDtmNmTolva::QryNmRCertAfterPost(TDataSet*)
{
    // Closing first is what forces a new read, since opening a dataset that is already open loads
    // nothing. The reread does not keep the position: the cursor ends up on the first record.
    QryNmrcert->Close();
    QryNmrcert->Open();
}

// The session user and the server's clock.
void TDtmNmTolva::MarcarAuditoria(TDataSet* DataSet, const QString& pStEstado)
{
    // The clock is asked for before any field is written, so a call that raises leaves the record
    // without a half-made stamp. It goes through the connection of QryNmrcert whichever dataset is
    // passed in, so AsignarConexion must have run. DataSet must be in insert or edit state, as it
    // is in both handlers that call this.
    const Variant lVaFecha = QryNmrcert->RemoteServer->AppServer()->Call(QStringLiteral("BuscarFechaServidor"), {});
    DataSet->FieldByName(QStringLiteral("ACT_USUA"))->SetAsString(gStUsuarioActivo);
    DataSet->FieldByName(QStringLiteral("ACT_HORA"))->SetAsDateTime(lVaFecha.toDate());
    DataSet->FieldByName(QStringLiteral("ACT_ESTA"))->SetAsString(pStEstado);
}
