// The data source of the year-end merge (types 2 and 3): one row per selected
// employee with liquidation bases, 42 columns of text already formatted.
#include "DNmTolva.h"
#include "UNmFdesp.h"
#include "UNmTolva.h"

#include "Field.h"
#include "Forms.h"
#include "MontoEscrito.h"
#include "SClientDataSet.h"
#include "StrUtils.h"
#include "SysUtils.h"
#include "UGnLibre.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <map>
#include <vector>

int gInNumBases = 0;
int gInMaxBases = 0;
bool gBoHayDatos = false;
QString gArNomConc[cInMaxDespachos + 1];
QString gArValBase[cInMaxDespachos + 1];
QString gStFondo;

namespace {

QString EncabezadoDatos()
{
    QString lStEncabezado =
        QStringLiteral("NomEmple,CodEmple,Seccional,cargo,nivel,tserv,diai,dial,coef,totc,int,tliq,totb,cons,valletra,fondo");
    for (int n = 1; n <= cInParesBase; ++n)
        lStEncabezado += QStringLiteral(",con%1,bas%1").arg(n);
    return lStEncabezado;
}

// A user without a seccional row has no code: taken as 0, so the level name
// comes from the employee's level-4 unit, as for the central office.
int CodigoSeccional(TDataSet* pQryInfsc)
{
    const QString lStCodigo = Trim(CampoSiHay(pQryInfsc, "COD_SECC"));
    return lStCodigo.isEmpty() ? 0 : StrToInt(lStCodigo);
}

using TLlave = std::pair<double, QString>;  // employee and contract

// What the data source reads of each employee, read for the whole selection
// at once: one statement per dataset over the company and the cut-off date,
// the rows kept by employee and contract. Each statement is the one the
// employee-by-employee reading ran without the employee's conditions, in the
// order that reading gave: an employee's bases by concept (the prototype
// statement's order), and the first of several rows of a lookup as the
// engine sorts a DISTINCT. The names of concepts and funds are read apart,
// by their tables' keys, and joined here.
struct TLectura {
    std::map<TLlave, std::vector<TConcepto>> bases;
    std::map<QString, QString> cargos;
    std::map<double, QString> niveles;      // the level-4 unit's name, by its code
    std::map<double, QString> seccionales;  // the seccional's unit, by employee
    std::map<TLlave, QString> fondos;
};

// The fields of a statement's rows, found once for all of them.
struct TCampos {
    std::vector<const TField*> campos;
    TCampos(TDataSet* pDatos, std::initializer_list<const char*> pNombres)
    {
        for (const char* lStNombre : pNombres)
            campos.push_back(pDatos->FieldByName(QString::fromLatin1(lStNombre)));
    }
    double Valor(size_t n) const { return campos[n]->AsFloat(); }
    QString Texto(size_t n) const { return campos[n]->AsString(); }
    TLlave Llave() const { return {Valor(0), Texto(1)}; }
};

SClientDataSet* Consulta(const QString& pStSql, const Variant& pVaEmpresa)
{
    SClientDataSet* lCds = FrmNmTolva->CdsTemporal;
    lCds->Close();
    lCds->SetCommandText(pStSql);
    lCds->ParamByName(QStringLiteral("p_cod_empr"))->SetAsInteger(pVaEmpresa.toInt());
    return lCds;
}

// Names by code from a statement of the company: the first name a code
// finds in the statement's order is the one kept.
std::map<double, QString> LeerNombres(const QString& pStSql, const Variant& pVaEmpresa, const char* pStCodigo,
                                      const char* pStNombre)
{
    SClientDataSet* q = Consulta(pStSql, pVaEmpresa);
    q->Open();
    const TCampos lCampos(q, {pStCodigo, pStNombre});
    std::map<double, QString> lNombres;
    for (; !q->Eof(); q->Next())
        lNombres.emplace(lCampos.Valor(0), lCampos.Texto(1));
    return lNombres;
}

TLectura LeerSeleccion(const Variant& pVaEmpresa, TDateTime pDtCorte, bool pBoSeccional)
{
    TLectura l;
    const std::map<double, QString> lConceptos = LeerNombres(
        QStringLiteral("SELECT COD_CONC, NOM_CONC FROM NM_CONCE WHERE COD_EMPR = :p_cod_empr"), pVaEmpresa, "COD_CONC",
        "NOM_CONC");

    // With the prototype fixed the key (employee, contract, date, concept)
    // makes every row distinct already; without it two prototypes may give
    // the same row, which is read once. A concept's name follows from its
    // code, so it decides neither the order nor what is distinct.
    QString lStBases = gInCodProt > 0 ? QStringLiteral("select a.cod_empl, a.nro_cont, a.cod_conc, a.val_base")
                                      : QStringLiteral("select distinct a.cod_empl, a.nro_cont, a.cod_conc, a.val_base, a.fec_liqu");
    lStBases += QStringLiteral(
        " from nm_bases a where a.pro_ceso = 'C' and a.cod_empr = :p_cod_empr"
        " and (a.fec_liqu = :p_fec_pago or a.fec_base = :p_fec_base) and a.con_liqu = 1560");
    if (gInCodProt > 0)
        lStBases += QStringLiteral(" and a.cod_prot = ") + QString::number(gInCodProt);
    SClientDataSet* q = Consulta(
        lStBases + QStringLiteral(" order by a.cod_empl, a.nro_cont, a.cod_conc, a.val_base, a.fec_liqu"), pVaEmpresa);
    q->ParamByName(QStringLiteral("p_fec_pago"))->SetAsDateTime(pDtCorte);
    q->ParamByName(QStringLiteral("p_fec_base"))->SetAsDateTime(pDtCorte);
    q->Open();
    const TCampos lBase(q, {"cod_empl", "nro_cont", "cod_conc", "val_base"});
    for (; !q->Eof(); q->Next()) {
        const auto lNombre = lConceptos.find(lBase.Valor(2));
        if (lNombre != lConceptos.end())
            l.bases[lBase.Llave()].push_back({lNombre->second, lBase.Valor(3)});
    }

    q = Consulta(QStringLiteral("SELECT COD_CARG, NOM_CARG FROM BI_CARGO WHERE IND_ACTI = 'A' AND COD_EMPR = :p_cod_empr"),
                 pVaEmpresa);
    q->Open();
    const TCampos lCargo(q, {"COD_CARG", "NOM_CARG"});
    for (; !q->Eof(); q->Next())
        l.cargos.emplace(lCargo.Texto(0), lCargo.Texto(1));

    if (pBoSeccional) {
        l.seccionales = LeerNombres(QStringLiteral(
            "select c.cod_empl, b.nom_nive from gn_anive a, gn_nivel b, nm_contr c where b.cod_empr = a.cod_empr and"
            " b.ide_arbo = a.ide_arbo and b.cod_nive = a.cod_nive and b.ide_nive = a.ide_nive and b.num_nive = a.num_nive"
            " and a.cod_empr = c.cod_empr and a.cod_arbo = c.cod_arbo and a.ide_arbo = c.ide_arbo and a.rmt_aniv = c.rmt_nive"
            " and a.ide_arbo = 'BI' and a.cod_arbo = 3 and c.ind_acti = 'A' and a.cod_empr = :p_cod_empr"
            " order by c.cod_empl, b.nom_nive"), pVaEmpresa, "cod_empl", "nom_nive");
    } else {
        // The contract's level-4 code is in the selection's row: only the
        // units are read, each code's names in the order that picked the
        // first of a contract's names.
        l.niveles = LeerNombres(QStringLiteral(
            "select a.cod_nive, b.nom_nive from gn_anive a, gn_nivel b"
            " where a.cod_empr = b.cod_empr and a.cod_nive = b.cod_nive and a.ide_nive = b.ide_nive and"
            " a.ide_arbo = 'BI' and a.cod_arbo = 3 and a.cod_empr = :p_cod_empr and a.num_nive = 4"
            " order by a.cod_nive, b.nom_nive"), pVaEmpresa, "cod_nive", "nom_nive");
    }

    const std::map<double, QString> lEntidades =
        LeerNombres(QStringLiteral("SELECT COD_ENTI, NOM_ENTI FROM NM_ENTID WHERE COD_EMPR = :p_cod_empr"
                                   " AND TIP_ENTI = 'AFC' AND COD_SUCU = 0"), pVaEmpresa, "COD_ENTI", "NOM_ENTI");
    // A contract's first account of a fund that is there names the fund.
    q = Consulta(QStringLiteral("SELECT COD_EMPL, NRO_CONT, COD_ENTI FROM NM_CUENT WHERE COD_EMPR = :p_cod_empr"
                                " AND TIP_ENTI = 'AFC' ORDER BY COD_EMPL, NRO_CONT, RMT_CUEN"), pVaEmpresa);
    q->Open();
    const TCampos lFondo(q, {"COD_EMPL", "NRO_CONT", "COD_ENTI"});
    for (; !q->Eof(); q->Next()) {
        const auto lNombre = lEntidades.find(lFondo.Valor(2));
        if (lNombre != lEntidades.end())
            l.fondos.emplace(lFondo.Llave(), lNombre->second);
    }
    q->Close();
    return l;
}

template <typename TMapa, typename TClave>
QString Buscar(const TMapa& pMapa, const TClave& pClave)
{
    const auto it = pMapa.find(pClave);
    return it == pMapa.end() ? QString() : it->second;
}

} // namespace

QString RutaDatosCombinacion()
{
    return QStringLiteral("C:\\Varnel\\Nubo\\nm\\wrk\\DataDoc") + FrmNmTolva->CodiUsua() + QStringLiteral(".doc");
}

void TDtmNmTolva::CrearCombCorrespondencia()
{
    gInNumBases = cInParesBase;
    gBoHayDatos = true;
    const QString lStEncabezado = EncabezadoDatos();
    QryNmTolva->First();

    const QString lStRuta = RutaDatosCombinacion();
    gVaCombinar->CreateDataSource(lStRuta, lStEncabezado);
    const TWordDocument lDocDatos = gVaWordApp->Documents().Open(lStRuta);

    int lInFila = 1;
    int lInConsecutivo = StrToInt(FrmNmTolva->Edtnumreso->text());
    const Variant lVaEmpresa(Application->Tag());
    const bool lBoSeccional = CodigoSeccional(QryGnInfsc) != 0;
    const QString lStSeccional = Trim(TextoMemo(FrmNmTolva->EdtSeccional));
    // The company's currency texts are the same for every employee: read once.
    CargarTextosMoneda(Application->Tag(), FrmNmTolva->CdsTemporal);

    // Read once per cut-off date of the selection (its date line makes it one).
    std::map<TDateTime, TLectura> lLecturas;
    while (!QryNmTolva->Eof()) {
        const double lDbEmpleado = Valor(QryNmTolva, "Cod_empl");
        const Variant lVaIdTexto(Campo(QryNmTolva, "Cod_empl"));
        const TLlave lLlave{lDbEmpleado, Campo(QryNmTolva, "nro_cont")};
        const TDateTime lDtCorte = QryNmTolva->FieldByName(QStringLiteral("FEC_CESA"))->AsDateTime();
        if (!lLecturas.count(lDtCorte))
            lLecturas.emplace(lDtCorte, LeerSeleccion(lVaEmpresa, lDtCorte, lBoSeccional));
        const TLectura& l = lLecturas.at(lDtCorte);
        const auto lBases = l.bases.find(lLlave);
        if (lBases == l.bases.end()) {
            DtmGnLibre->GrabarLogCli(lVaIdTexto, QStringLiteral("El Empleado no Tiene Base para la Fecha de Liquidación "
                                                                "y/o Tiene Errado el Prototipo Seleccionado"));
            QryNmTolva->Next();
            continue;
        }
        const QString lStCargo = Buscar(l.cargos, Campo(QryNmTolva, "COD_CARG"));
        const TField* lNivel4 = QryNmTolva->FieldByName(QStringLiteral("COD_NIV4"));
        const QString lStNivel = lBoSeccional ? Buscar(l.seccionales, lDbEmpleado)
                                 : lNivel4->IsNull() ? QString() : Buscar(l.niveles, lNivel4->AsFloat());
        const QString lStFondo = Buscar(l.fondos, lLlave);

        // The whole row is formed before anything of it is written: an
        // employee whose texts cannot be formed (an amount too large for
        // words...) is reported by name and reason and takes no row and no
        // number, and the batch goes on with the others.
        QVector<Variant> lVaValores;
        try {
            LlenarConceptos(lBases->second);
            gStFondo = lStFondo.isNull() ? QString() : DescompCadena1era_Muyu(lStFondo);
            lVaValores = ValoresFila(lStSeccional, lStCargo, lStNivel, lInConsecutivo);
        } catch (const Exception& e) {
            DtmGnLibre->GrabarLogCli(lVaIdTexto, e.Message());
            QryNmTolva->Next();
            continue;
        }

        gInNumBases = int(lBases->second.size());
        gInMaxBases = std::max(gInMaxBases, gInNumBases);
        if (lInFila > 1)
            lDocDatos.Tables().Item(1).Rows().Add();
        ++lInFila;
        LLenaDocTabla(lDocDatos, lInFila, lVaValores, gArNomConc, gArValBase, 1);
        if (gInNumBases > cInParesBase)
            DtmGnLibre->GrabarLogCli(lVaIdTexto, QStringLiteral("El Empleado Tiene %1 Conceptos de Base; los Conceptos "
                                                                "del %2 en Adelante se Suman en OTROS CONCEPTOS")
                                                     .arg(gInNumBases)
                                                     .arg(cInParesBase));
        ++lInConsecutivo;
        QryNmTolva->Next();
    }

    QryNmTolva->First();
    // An empty selection writes no row: it ends as a batch without data, not
    // as a merge over a base table of no rows.
    gBoHayDatos = lInFila > 1;
    if (gBoHayDatos)
        lDocDatos.Save();
    lDocDatos.Close(false);
}

// The concept pairs of the current employee from its bases. The data source
// holds 13 pairs: with more concepts the 13th carries the sum of the 13th and
// all later ones, so that the resolution's rows add up to its total base.
void TDtmNmTolva::LlenarConceptos(const std::vector<TConcepto>& pBases)
{
    const int lInConceptos = int(pBases.size());
    double lDbOtros = 0;
    for (int n = 1; n <= lInConceptos; ++n) {
        const double lDbBase = pBases[size_t(n - 1)].valor;
        if (n >= cInParesBase && lInConceptos > cInParesBase) {
            lDbOtros += lDbBase;
            continue;
        }
        gArNomConc[n - 1] = DescompCadena1era_Muyu(pBases[size_t(n - 1)].nombre);
        gArValBase[n - 1] = FormatoMonto(lDbBase);
    }
    if (lInConceptos > cInParesBase) {
        gArNomConc[cInParesBase - 1] = QStringLiteral("OTROS CONCEPTOS");
        gArValBase[cInParesBase - 1] = FormatoMonto(lDbOtros);
    }
}

// Columns 1 to 16 of the current employee, in header order.
QVector<Variant> TDtmNmTolva::ValoresFila(const QString& pStSeccional, const QString& pStCargo, const QString& pStNivel,
                                          int pInConsecutivo)
{
    const double lDbPces = Valor(QryNmTolva, "VAL_PCES");
    const double lDbPint = Valor(QryNmTolva, "VAL_PINT");
    const QString lStLetras = MontoConTextos(lDbPces + lDbPint, gTextosMoneda);
    const QString lStPeriodo = FechaLargaCampo(QryNmTolva->FieldByName(QStringLiteral("FEC_DESD")))
        + QStringLiteral(" y el ") + FechaLargaCampo(QryNmTolva->FieldByName(QStringLiteral("FEC_HAST")));
    const double lDbTrab = Valor(QryNmTolva, "DIA_TRAB");
    const double lDbNotr = Valor(QryNmTolva, "DIA_NOTR");
    return {NombreCompleto(QryNmTolva), FormatoCedula(Valor(QryNmTolva, "Cod_empl")), pStSeccional,
            pStCargo, pStNivel, lStPeriodo, TextoNumero(lDbNotr), TextoNumero(lDbTrab),
            TextoNumero((lDbTrab - lDbNotr) / 360), FormatoMonto(lDbPces), FormatoMonto(lDbPint),
            FormatoMonto(lDbPces + lDbPint), FormatoMonto(Valor(QryNmTolva, "BAS_LIQU")), Variant(pInConsecutivo),
            lStLetras, gStFondo};
}

void TDtmNmTolva::LLenaDocTabla(const TWordDocument& pDocDatos, int pInFila, const QVector<Variant>& pVaValores,
                                const QString* pArNomConc, const QString* pArValBase, int pInTabla)
{
    const TWordTable lTabla = pDocDatos.Tables().Item(pInTabla);
    for (int c = 1; c <= pVaValores.size(); ++c) {
        const Variant& lVaValor = pVaValores[c - 1];
        const TWordRange lCelda = lTabla.Cell(pInFila, c).Range();
        if (lVaValor.type() == VarType::Integer)
            lCelda.InsertAfter(lVaValor.toInt());
        else
            lCelda.InsertAfter(lVaValor.toString());
    }
    for (int n = 1; n <= std::min(gInNumBases, cInParesBase); ++n) {
        lTabla.Cell(pInFila, 15 + 2 * n).Range().InsertAfter(pArNomConc[n - 1]);
        lTabla.Cell(pInFila, 16 + 2 * n).Range().InsertAfter(pArValBase[n - 1]);
    }
}
