// What each dataset of the severance data module sends and declares: the
// provider, the statement lines (each sent with CR LF), the parameters in
// statement order with their types, and the persistent fields with their
// types, sizes and titles.
#include "DNmTolva.h"
#include "DataSource.h"
#include "SClientDataSet.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// One row of the table that drives DeclaracionTest: the test looks a dataset up by name in a new
// TDtmNmTolva and compares what the module built with the texts held here. Parameters and fields
// are written as single strings in the notation TextoParametros and TextoCampos produce, so a
// whole list is checked with one comparison and a failure shows both texts. They must match
// exactly, letter case and spaces included.
struct TDeclaracion {
    // Looked up with findChild, so it must equal the object name of the dataset. It also becomes
    // the name of the test case, which limits it to letters, digits and underscores and forbids
    // two rows with the same name.
    const char* dataset;
    // Written out and not derived from the dataset name, since the two do not follow one rule:
    // QryNmTolva goes with DtsPNmTolva, but QryGnEmpre goes with DtsGnEmpre.
    const char* proveedor;
    // Written without line ends, which the test appends. Blanks at either end of a line belong to
    // the statement and count in the comparison, as in "from GN_INFSC  ". An empty list stands for
    // a dataset without statement text, as in QryGnEmpre, which still declares a parameter and
    // fields.
    QStringList lineas;
    // A parameter used twice in a statement is listed twice, because Params() is expected to hold
    // one entry per occurrence. QryNmdiasn has four distinct names but six entries, as PFECINIC
    // and PFECFINA both come twice. An empty text means no parameters.
    const char* parametros;   // "NAME Type, ..." in statement order
    // The title is left out when the display label equals the field name, so COD_MCES String(1) in
    // QryNmCespa asserts that its label is COD_MCES. Blanks within a title count: 'Nivel 1 ' in
    // QryNmCespa ends in one, 'Nivel 1' in QryNmTolva does not.
    const char* campos;       // "NAME Type[(size)] [calculated|lookup] ['title']; ..."
};

// GoogleTest finds this overload through argument-dependent lookup, so it has to live in the same
// namespace as TDeclaracion. Without it a failing case would print its parameter as raw bytes
// instead of the dataset name.
void PrintTo(const TDeclaracion& d, std::ostream* os) { *os << d.dataset; }

// Turns a field or parameter type into the word used in the table. It serves both lists, so a type
// reads the same in parametros and in campos, and a word changed here has to be changed in the
// rows as well.
QString NombreTipo(TFieldType tipo)
{
    switch (tipo) {
    case TFieldType::ftString: return QStringLiteral("String");
    case TFieldType::ftSmallint: return QStringLiteral("SmallInt");
    case TFieldType::ftInteger: return QStringLiteral("Integer");
    case TFieldType::ftFloat: return QStringLiteral("Float");
    case TFieldType::ftDateTime: return QStringLiteral("DateTime");
    case TFieldType::ftMemo: return QStringLiteral("Memo");
    case TFieldType::ftBlob: return QStringLiteral("Blob");
    // A parameter left without a type is part of what the table pins down: p_fec_pago is untyped
    // in QrySumBase but DateTime in QryNmBases, though both statements compare it with fec_liqu
    // and fec_base.
    case TFieldType::ftUnknown: return QStringLiteral("untyped");
    // A type without a word of its own yields its number, so a new type makes the comparison fail
    // with a readable text rather than pass as another type.
    default: return QStringLiteral("type %1").arg(int(tipo));
    }
}

// Lists the parameters by position, which is also how the server test assigns their values.
// Nothing is sorted or merged, so a changed order or a lost duplicate shows up: QryCiudad must
// give "pcodempr String, pcodempr String, pcodusua String". Without parameters the join returns an
// empty text, matching the "" of rows such as QryNmTolva.
QString TextoParametros(SClientDataSet* q)
{
    QStringList partes;
    for (const auto& p : q->Params())
        partes << p->Name() + QLatin1Char(' ') + NombreTipo(p->DataType());
    return partes.join(QStringLiteral(", "));
}

// Writes name, type, string size, kind and title of a field in that fixed order and joins the
// fields with a semicolon. The calculated field of QryNmDcesa becomes "DtfNmbRetiro String(40)
// calculated", the lookup field of QryNmrcert "DtfNmbEmpresa String(60) lookup 'Nombre Empresa'".
// Fields keep the order in which Fields() returns them, so moving a declaration counts as a
// change.
QString TextoCampos(const SClientDataSet* q)
{
    QStringList partes;
    for (const auto& f : q->Fields()) {
        QString s = f->FieldName() + QLatin1Char(' ') + NombreTipo(f->DataType());
        if (f->DataType() == TFieldType::ftString)
            s += QStringLiteral("(%1)").arg(f->Size());
        // A field of a kind other than calculated or lookup adds no word, so a plain entry in the
        // table stands for a field that is neither of the two.
        if (f->FieldKind() == fkCalculated)
            s += QStringLiteral(" calculated");
        if (f->FieldKind() == fkLookup)
            s += QStringLiteral(" lookup");
        // The comparison is case-sensitive, so a label that differs from the name in letter case
        // alone is written out as a title.
        if (f->DisplayLabel() != f->FieldName())
            s += QStringLiteral(" '%1'").arg(f->DisplayLabel());
        partes << s;
    }
    return partes.join(QStringLiteral("; "));
}

// One row per dataset; the member test further down compares the row count with the datasets of
// the module, so a new dataset needs a row here and an entry there. Adjacent literals in the last
// column form one string, which is why a piece that is continued ends with its separator and a
// blank. QryNmCesaAnt and QryNmCesaAct share statement and parameters and differ in provider and
// in the extra field SUS_PATR; QryNmRResoluc and QryRcertificado differ in dataset name and
// provider alone.
const std::vector<TDeclaracion> kDeclaraciones = {
    {"QryNmTolva", "DtsPNmTolva",
     {"SELECT DISTINCT  A.COD_EMPL,A.NRO_CONT,A.COD_CARG,B.FEC_DESD,B.FEC_HAST,",
      "       B.DIA_TRAB,B.DIA_NOTR,B.FEC_CESA,B.VAL_PCES,B.VAL_PINT,B.RMT_CESA,B.VAL_SCES,",
      "       A.COD_NIV1,B.PER_LIQU,BAS_LIQU, A.COD_NIV2, A.COD_NIV3, A.COD_NIV4,A.COD_NIV5,",
      "      A.COD_NIV6, A.COD_CCOS",
      "FROM NM_CONTR  A, NM_CESAN B",
      "WHERE A.COD_EMPR = B.COD_EMPR",
      "  AND A.COD_EMPL = B.COD_EMPL",
      "  AND A.NRO_CONT = B.NRO_CONT"},
     "",
     "Cod_empl Float 'Identificación'; nro_cont String(12) 'Contrato'; COD_CARG String(6) 'Cargo'; "
     "FEC_DESD DateTime 'Fecha Desde'; FEC_HAST DateTime 'Fecha Hasta'; "
     "DIA_TRAB Float 'Días Trabajados'; DIA_NOTR Float 'Días No Trabajados'; "
     "FEC_CESA DateTime 'Fecha Pago de Cesantía'; VAL_PCES Float 'Valor Pagado por Cesantía'; "
     "VAL_PINT Float 'Valor Pagado Por Intereses'; RMT_CESA Integer 'Consecutivo'; "
     "VAL_SCES Float 'Valor Saldo'; COD_NIV1 Integer 'Nivel 1'; "
     "PER_LIQU SmallInt 'Periodo Liquidado'; BAS_LIQU Float 'Base Liqudación'; "
     "COD_NIV2 Integer 'Nivel 2'; COD_NIV3 Integer 'Nivel 3'; COD_NIV4 Integer 'Nivel 4'; "
     "COD_NIV5 Integer 'Nivel 5'; COD_NIV6 Integer 'Nivel 6'; COD_CCOS SmallInt 'Centro Costo'; "
     "DtfApeEmpl String(60) calculated 'Apellidos'; DtfNomEmpl String(40) calculated 'Nombre'; "
     "DtfSexEmpl String(1) calculated 'Sexo'"},
    {"QryNmCespa", "DtsPNmCespa",
     {"SELECT A.COD_EMPL,A.NRO_CONT,A.COD_CARG,B.VAL_PCES,B.FEC_AUTO,B.VAL_PAGO,",
      "       B.COD_MCES,B.OBS_SEVA, A.COD_NIV1",
      "FROM NM_CONTR  A, NM_CESPA B",
      "WHERE A.COD_EMPR = B.COD_EMPR",
      "  AND A.COD_EMPL = B.COD_EMPL",
      "  AND A.NRO_CONT = B.NRO_CONT",
      "  AND A.IND_ACTI = 'A'"},
     "",
     "COD_EMPL Float 'Identificación'; NRO_CONT String(12) 'Contrato'; COD_CARG String(6) 'Cargo'; "
     "VAL_PCES Float 'Valor Pagado por Cesantias'; FEC_AUTO DateTime 'Fecha Autorización'; "
     "VAL_PAGO Float 'Valor Pagado'; COD_MCES String(1); OBS_SEVA Memo 'Observaciones'; "
     "COD_NIV1 Integer 'Nivel 1 '; DtfSexEmpl String(1) calculated 'Sexo'; "
     "DtfNomEmpl String(40) calculated 'Nombre'; DtfApeEmpl String(60) calculated 'Apellidos'"},
    {"QryNmcontr", "DtsPNmcontr",
     {"SELECT A.NRO_CONT,B.COD_EMPL,B.NOM_EMPL,B.APE_EMPL,B.SEX_EMPL,C.COD_CARG,C.NOM_CARG,",
      "       A.FEC_CESA",
      "FROM NM_CONTR A,BI_EMPLE B,BI_CARGO C",
      "WHERE A.COD_EMPR = B.COD_EMPR",
      " AND  A.COD_EMPL = B.COD_EMPL",
      " AND  A.COD_EMPR = C.COD_EMPR",
      " AND  A.COD_CARG = C.COD_CARG"},
     "",
     "NRO_CONT String(12) 'Nro. Contrato'; COD_EMPL Float 'Identificación'; "
     "NOM_EMPL String(25) 'Nombre'; APE_EMPL String(40) 'Apellidos'; SEX_EMPL String(1) 'Sexo'; "
     "COD_CARG String(6) 'Cargo'; NOM_CARG String(40) 'Nombre Cargo'; "
     "FEC_CESA DateTime 'Fecha Cesantias'"},
    {"QryGnEmpre", "DtsGnEmpre",
     {},
     "PSM_COD_EMPR SmallInt",
     "COD_EMPR SmallInt; INI_EMPR String(10); NOM_EMPR String(80); BMP_REPO Blob; NIT_EMPR Float; "
     "PAI_EMPR SmallInt"},
    {"Qryseccional", "DtsPseccional",
     {"select  COD_SECC, NOM_SECC, NIT_SECC   ",
      "from GN_INFSC  ",
      "where   COD_EMPR =:pcodempr",
      "  and    NIT_SECC  >200"},
     "pcodempr SmallInt",
     "COD_SECC String(10); NOM_SECC String(40); NIT_SECC String(10)"},
    {"QryGnInfsc", "DtsPGnInfsc",
     {"select A.COD_SECC,A.NOM_SECC,A.NIT_SECC,A.DIR_SECC,A.TEL_SECC",
      "from GN_INFSC  A,GN_REUSC B ",
      "where  A.COD_EMPR =:pcodempr",
      "  AND  A.COD_EMPR = B.cod_empr",
      "  AND  A.COD_SECC = B.cod_secc ",
      "  AND  B.COD_USUA = :pcodusua"},
     "pcodempr SmallInt, pcodusua String",
     "COD_SECC String(10); NOM_SECC String(40); NIT_SECC String(10); DIR_SECC String(50); "
     "TEL_SECC String(10)"},
    {"QryCiudad", "DtsPCiudad",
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
     "pcodempr String, pcodempr String, pcodusua String",
     "NOM_MPIO String(30)"},
    {"QryGnUsuar", "DtsPGnUsuar",
     {"SELECT COD_USUA,NOM_USUA",
      "FROM GN_USUAR",
      "WHERE COD_USUA =:PCODUSUA"},
     "PCODUSUA String",
     "COD_USUA String(8); NOM_USUA String(40)"},
    {"QryNmRResoluc", "DtsPNmRResoluc",
     {"SELECT COD_EMPL",
      " FROM BI_EMPLE",
      " WHERE COD_EMPR = :PCODEMPR",
      "      AND COD_EMPL = :PCODEMPL "},
     "PCODEMPR SmallInt, PCODEMPL Float",
     "COD_EMPL Float"},
    {"QryRcertificado", "DtsPRcertificado",
     {"SELECT COD_EMPL",
      " FROM BI_EMPLE",
      " WHERE COD_EMPR = :PCODEMPR",
      "      AND COD_EMPL = :PCODEMPL "},
     "PCODEMPR SmallInt, PCODEMPL Float",
     "COD_EMPL Float"},
    {"QryNmProto", "DtsPNmProto",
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
     "PCODEMPR SmallInt, PCODPROT SmallInt, PCODEMPR SmallInt, PFECLIQU DateTime",
     "COD_PROT SmallInt; NOM_PROT String(40)"},
    {"QryNmrcert", "DtsPNmrcert",
     {"select * from NM_RCERT"},
     "",
     "ACT_USUA String(8); ACT_HORA DateTime; ACT_ESTA String(1); COD_EMPR SmallInt 'Empresa'; "
     "FIL_PLAN String(15) 'Plantilla'; DtfNmbEmpresa String(60) lookup 'Nombre Empresa'"},
    {"QryBiEmple", "DtsPBiEmple",
     {"SELECT B.COD_EMPL,B.NOM_EMPL,B.APE_EMPL,B.SEX_EMPL,C.COD_CARG,C.NOM_CARG",
      "FROM NM_CONTR A,BI_EMPLE B,BI_CARGO C",
      "WHERE A.COD_EMPR = B.COD_EMPR ",
      " AND  A.COD_EMPL = B.COD_EMPL",
      " AND  A.COD_EMPR = C.COD_EMPR",
      " AND  A.COD_CARG = C.COD_CARG",
      " AND  B.COD_EMPR =:P_COD_EMPR",
      " AND  B.COD_EMPL =:P_COD_EMPL"},
     "P_COD_EMPR SmallInt, P_COD_EMPL Float",
     "COD_EMPL Float; NOM_EMPL String(25); APE_EMPL String(40); SEX_EMPL String(1); "
     "COD_CARG String(6); NOM_CARG String(40)"},
    {"QrygnNivel", "DtsPgnNivel",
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
     "P_COD_EMPR SmallInt, P_COD_EMPL Float",
     "nom_nive String(90); cod_empl Float"},
    {"QrygnNivel1", "DtsPgnNivel1",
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
     "P_COD_EMPR SmallInt, P_COD_EMPL Float, P_NUM_NIVE SmallInt, P_NRO_CONT untyped",
     "cod_empl Float; nom_nive String(90); nro_cont String(12); rmt_nive Integer"},
    {"QryBiCargo", "DtsPBiCargo",
     {"SELECT COD_CARG,NOM_CARG",
      "FROM BI_CARGO ",
      "WHERE IND_ACTI ='A'",
      "  AND COD_EMPR =:P_COD_EMPR",
      "  AND COD_CARG  =:P_COD_CARG"},
     "P_COD_EMPR SmallInt, P_COD_CARG String",
     "COD_CARG String(6); NOM_CARG String(40)"},
    {"Qrybihvinc", "DtsPbihvinc",
     {"SELECT COD_EMPL,NRO_CONT,FEC_DEJA",
      "FROM BI_HVINC",
      "WHERE COD_EMPR =:P_COD_EMPR",
      "  AND COD_EMPL =:P_COD_EMPL",
      "  AND NRO_CONT =:P_NRO_CONT"},
     "P_COD_EMPR SmallInt, P_COD_EMPL Float, P_NRO_CONT String",
     "COD_EMPL Float; NRO_CONT String(12); FEC_DEJA DateTime"},
    {"QryNmEnti", "DtsPNmEnti",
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
     "PCODEMPR SmallInt, PCODEMPL Float, PNROCONT String",
     "RMT_CUEN Integer; NRO_CUEN String(20); COD_SUCU SmallInt; COD_ENTI SmallInt; "
     "NOM_ENTI String(40)"},
    {"QryNmBases", "DtsPNmBases",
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
     "p_cod_empr SmallInt, p_cod_empl Float, p_nro_cont String, p_fec_pago DateTime, p_fec_pago DateTime",
     "cod_conc SmallInt; val_base Float; fec_liqu DateTime; nom_conc String(40)"},
    {"QrySumBase", "DtsPSumBase",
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
     "p_cod_empr SmallInt, p_cod_empl Float, p_nro_cont String, p_fec_pago untyped, p_fec_pago untyped",
     "sum_base Float"},
    {"QryUsRedoc", "DtsPUsRedoc",
     {"SELECT COD_EMPL,NRO_CONT,FEC_SOLI,DOC_MEN1,DOC_MEN2,DOC_MEN3,",
      "       DOC_MEN4,DOC_MEN5,DOC_MEN6,DOC_MEN7,DOC_MEN8,FEC_RESO",
      "FROM US_REDOC",
      "WHERE COD_EMPR = :PCODEMPR",
      "  AND COD_EMPL = :PCODEMPL",
      "  AND NRO_CONT = :PNROCONT"},
     "PCODEMPR SmallInt, PCODEMPL Float, PNROCONT String",
     "COD_EMPL Float; NRO_CONT String(12); FEC_SOLI DateTime; DOC_MEN1 String(255); "
     "DOC_MEN2 String(255); DOC_MEN3 String(255); DOC_MEN4 String(255); DOC_MEN5 String(255); "
     "DOC_MEN6 String(255); DOC_MEN7 String(255); DOC_MEN8 String(255); FEC_RESO DateTime"},
    {"QryNroreso", "DtsPNroreso",
     {"SELECT FEC_RESO,NRO_RESO",
      "FROM  NM_CESPA B",
      "WHERE COD_EMPR =:PCODEMPR",
      "  AND COD_EMPL  =:PCODEMPL",
      "  AND NRO_CONT =:PNROCONT",
      "  AND FEC_LIQU    =:PFECLIQU"},
     "PCODEMPR SmallInt, PCODEMPL Float, PNROCONT String, PFECLIQU untyped",
     "FEC_RESO DateTime; NRO_RESO String(12)"},
    {"QryNmCesan", "DtsPNmCesan",
     {"SELECT *  FROM NM_CESAN",
      "WHERE COD_EMPR =:PCODEMPR ",
      "  AND COD_EMPL =:PCODEMPL",
      "  AND NRO_CONT =:PNROCONT",
      " ORDER BY  SEC_EMPL DESC "},
     "PCODEMPR SmallInt, PCODEMPL Float, PNROCONT String",
     "cod_empl Float; nro_cont String(12); sec_empl SmallInt; per_liqu SmallInt; "
     "nro_reso String(12); fec_reso DateTime; fec_desd DateTime; fec_hast DateTime; dia_trab Float; "
     "dia_notr Float; fec_cesa DateTime; fec_inte DateTime; sue_basi Float; sal_vari Float; "
     "bas_liqu Float; val_cesa Float; val_inte Float; por_inte Float; val_pces Float; "
     "val_tota Float; val_paga Float"},
    {"QryNmCesaAnt", "DtsPNmCesaAnt",
     {"select *",
      "from  nm_cesan",
      "where cod_empr=:Pcodempr",
      " and  cod_empl =:Pcodempl",
      " and  per_liqu =:Pperliq",
      " and nro_cont =:pnrocont "},
     "Pcodempr SmallInt, Pcodempl Float, Pperliq SmallInt, pnrocont String",
     "cod_empr SmallInt; rmt_cesa Integer; cod_empl Float; nro_cont String(12); sec_empl SmallInt; "
     "per_liqu SmallInt; nro_reso String(12); fec_reso DateTime; fec_desd DateTime; "
     "fec_hast DateTime; dia_trab Float; dia_notr Float; fec_cesa DateTime; fec_inte DateTime; "
     "sue_basi Float; sal_vari Float; bas_liqu Float; val_cesa Float; val_inte Float; "
     "por_inte Float; val_pces Float; val_pint Float; val_cuot Float; val_tota Float; "
     "val_paga Float; val_sces Float; val_sint Float; val_sald Float; tip_cesa String(1); "
     "tip_regi String(1); nro_auto String(10); fec_auto DateTime; cod_mces String(1); "
     "cod_enti SmallInt; cod_sucu SmallInt; cod_terc Float; num_cheq String(12); act_usua String(8); "
     "act_hora DateTime; act_esta String(1)"},
    {"QryNmCesaAct", "DtsPNmCesaAct",
     {"select *",
      "from  nm_cesan",
      "where cod_empr=:Pcodempr",
      " and  cod_empl =:Pcodempl",
      " and  per_liqu =:Pperliq",
      " and nro_cont =:pnrocont "},
     "Pcodempr SmallInt, Pcodempl Float, Pperliq SmallInt, pnrocont String",
     "cod_empr SmallInt; rmt_cesa Integer; cod_empl Float; nro_cont String(12); sec_empl SmallInt; "
     "per_liqu SmallInt; nro_reso String(12); fec_reso DateTime; fec_desd DateTime; "
     "fec_hast DateTime; dia_trab Float; dia_notr Float; fec_cesa DateTime; fec_inte DateTime; "
     "sue_basi Float; sal_vari Float; bas_liqu Float; val_cesa Float; val_inte Float; "
     "por_inte Float; val_pces Float; val_pint Float; val_cuot Float; val_tota Float; "
     "val_paga Float; val_sces Float; val_sint Float; val_sald Float; tip_cesa String(1); "
     "tip_regi String(1); nro_auto String(10); fec_auto DateTime; cod_mces String(1); "
     "cod_enti SmallInt; cod_sucu SmallInt; cod_terc Float; num_cheq String(12); act_usua String(8); "
     "act_hora DateTime; act_esta String(1); SUS_PATR String(1)"},
    {"QryNmDcesa", "DtsPNmDcesa",
     {"SELECT *",
      "FROM NM_DCESA",
      "WHERE COD_EMPR = :PCODEMPR ",
      "   AND  RMT_CESA = :PRMTCESA "},
     "PCODEMPR SmallInt, PRMTCESA SmallInt",
     "ACT_USUA String(8); ACT_HORA DateTime; ACT_ESTA String(1); COD_EMPR SmallInt; "
     "RMT_CESA Integer; LIQ_BRUT Float; TOT_RETI Float; VAL_PIG1 Float; VAL_PIG2 Float; "
     "VAL_PIG3 Float; VAL_PIG4 Float; EXI_REIN String(1); VAL_REIN Float; COD_RETI String(12); "
     "FEC_REIN DateTime; DtfNmbRetiro String(40) calculated"},
    {"QryDeduccion", "DtsPDeduccion",
     {"SELECT SUM(VAL_PCES)  AS VAL_PCES",
      "FROM NM_CESAN",
      "WHERE COD_EMPR = :PCODEMPR",
      "  AND COD_EMPL = :PCODEMPL ",
      "  AND PER_LIQU < :PPERLIQU"},
     "PCODEMPR SmallInt, PCODEMPL Float, PPERLIQU SmallInt",
     "VAL_PCES Float"},
    {"QryMaxContr", "DtsPMaxContr",
     {"select  a.nro_cont ",
      "from nm_cesan a",
      "where a.cod_empr = :pcodempr",
      "      and a.cod_empl = :pcodempl",
      "     and  a.nro_cont <:pnrocont",
      "order by   a.fec_cesa"},
     "pcodempr SmallInt, pcodempl Float, pnrocont String",
     "nro_cont String(12)"},
    {"QrMaxSecCesan", "DtsPMaxSecCesan",
     {"select  MAX(SEC_EMPL) AS SEC_EMPL",
      "from nm_cesan",
      "where  cod_empr = :pcodempr",
      "      and cod_empl = :pcodempl",
      "     and  nro_cont =:pnrocont"},
     "pcodempr SmallInt, pcodempl Float, pnrocont String",
     "SEC_EMPL SmallInt"},
    {"QryGnTerce", "DtsPGnTerce",
     {"SELECT COD_TERC,NOM_TERC,APE_TERC",
      "FROM GN_TERCE",
      "WHERE COD_EMPR =:PCODEMPR",
      "      AND COD_TERC =:PCODTERC "},
     "PCODEMPR SmallInt, PCODTERC Float",
     "COD_TERC Float; NOM_TERC String(40); APE_TERC String(40)"},
    {"QryUsdespa", "DtsPUsdespa",
     {"SELECT COD_DESP ,NOM_DESP,NOM_MUNI",
      "FROM US_DESPA",
      "WHERE COD_EMPR =:PCODEMPR",
      "    AND   COD_DESP  =:PCODDESP"},
     "PCODEMPR SmallInt, PCODDESP String",
     "COD_DESP String(12); NOM_DESP String(90); NOM_MUNI String(90)"},
    {"QryNiveles", "DtsPNiveles",
     {"SELECT COD_EMPL,NRO_CONT,COD_ARBO,IDE_ARBO,COD_NIV1,COD_NIV2,COD_NIV3,",
      "       COD_NIV4,COD_NIV5,COD_NIV6,COD_NIV7,RMT_NIVE",
      "FROM NM_CONTR",
      "WHERE COD_EMPR =:PCODEMPR",
      "  AND COD_EMPL =:PCODEMPL",
      "  AND NRO_CONT =:PNROCONT"},
     "PCODEMPR SmallInt, PCODEMPL Float, PNROCONT String",
     "COD_EMPL Float; NRO_CONT String(12); COD_ARBO SmallInt; IDE_ARBO String(2); COD_NIV1 Integer; "
     "COD_NIV2 Integer; COD_NIV3 Integer; COD_NIV4 Integer; COD_NIV5 Integer; COD_NIV6 Integer; "
     "COD_NIV7 Integer; RMT_NIVE Integer"},
    {"QryNmdiasn", "DtsPNmdiasn",
     {"SELECT SUM(NUM_DIAS) NUM_DIAS FROM NM_DIASN",
      "WHERE cod_empr =:PCODEMPR",
      " AND cod_empl = :PCODEMPL",
      " AND fec_desd >=:PFECINIC",
      " AND fec_desd <=:PFECFINA",
      " AND fec_hast >=:PFECINIC",
      " AND fec_hast <=:PFECFINA",
      " AND cod_conc IN (SELECT cod_conc FROM  NM_CONCE WHERE int_cont = 'S') "},
     "PCODEMPR SmallInt, PCODEMPL Float, PFECINIC DateTime, PFECFINA DateTime, PFECINIC DateTime, PFECFINA DateTime",
     "NUM_DIAS Float"},
};

// The fixture holds no state: it exists to give TEST_P its parameter type, and each case builds
// its own module.
class DeclaracionTest : public testing::TestWithParam<TDeclaracion> {};

// Checks the state a module has straight after construction. No connection or controls are
// assigned, so what is compared comes from the constructor alone and no server is needed. The
// dataset is reached by name rather than by member; the link between members and names is checked
// by the next test.
TEST_P(DeclaracionTest, SendsItsStatementToItsProviderWithItsParametersAndFields)
{
    const TDeclaracion& d = GetParam();
    TDtmNmTolva dtm;
    auto* q = dtm.findChild<SClientDataSet*>(QString::fromUtf8(d.dataset));
    // Stops the case when the name is not found, since the lines after it dereference the pointer.
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->ProviderName, QString::fromUtf8(d.proveedor));
    QString texto;
    // Every line, the last one included, gets CR LF: "select * from NM_RCERT" has 22 characters
    // and becomes a text of 24. With an empty list the loop does not run and texto stays empty,
    // which is what CommandText must return for QryGnEmpre.
    for (const QString& linea : d.lineas)
        texto += linea + QStringLiteral("\r\n");
    // The last line of QrySumBase is an SQL comment: it filters nothing, yet it is part of the
    // text sent and is compared like the rest.
    EXPECT_EQ(q->CommandText(), texto);
    EXPECT_EQ(TextoParametros(q), QString::fromUtf8(d.parametros));
    EXPECT_EQ(TextoCampos(q), QString::fromUtf8(d.campos));
    // State the module must leave alone on each dataset: Company at zero, SAuditFields off, and
    // closed until somebody assigns a connection and opens it.
    EXPECT_EQ(q->Company, 0);
    EXPECT_FALSE(q->SAuditFields);
    EXPECT_FALSE(q->Active());
}

// Makes one test case per row and names it after the dataset, so a single dataset can be picked
// with a test filter ending in /QryNmBases. GoogleTest refuses duplicate case names at start-up,
// which also keeps the rows of the table distinct.
INSTANTIATE_TEST_SUITE_P(DNmTolva, DeclaracionTest, testing::ValuesIn(kDeclaraciones),
                         [](const testing::TestParamInfo<TDeclaracion>& info) { return info.param.dataset; });

// Ties three lists together: the dataset members of TDtmNmTolva, its child objects and
// kDeclaraciones. The names in the member list all differ, so when the checks on Name() pass, the
// members point to different datasets; equal counts then leave no room for a dataset without a
// member or without a row. Adding a dataset means extending the class, this list and the table,
// which now have 33 entries each.
TEST(DNmTolvaDatasets, EveryDatasetOfTheModuleIsDeclaredAndReachedByItsMember)
{
    TDtmNmTolva dtm;
    // Pairs a pointer to member with the name expected of the object it leads to. Two members
    // swapped in the module would still compile, because they have the same type, but show up here
    // as a name mismatch.
    const std::vector<std::pair<SClientDataSet* TDtmNmTolva::*, const char*>> miembros = {
        {&TDtmNmTolva::QryNmTolva, "QryNmTolva"}, {&TDtmNmTolva::QryNmCespa, "QryNmCespa"},
        {&TDtmNmTolva::QryNmcontr, "QryNmcontr"}, {&TDtmNmTolva::QryGnEmpre, "QryGnEmpre"},
        {&TDtmNmTolva::Qryseccional, "Qryseccional"}, {&TDtmNmTolva::QryGnInfsc, "QryGnInfsc"},
        {&TDtmNmTolva::QryCiudad, "QryCiudad"}, {&TDtmNmTolva::QryGnUsuar, "QryGnUsuar"},
        {&TDtmNmTolva::QryNmRResoluc, "QryNmRResoluc"}, {&TDtmNmTolva::QryRcertificado, "QryRcertificado"},
        {&TDtmNmTolva::QryNmProto, "QryNmProto"}, {&TDtmNmTolva::QryNmrcert, "QryNmrcert"},
        {&TDtmNmTolva::QryBiEmple, "QryBiEmple"}, {&TDtmNmTolva::QrygnNivel, "QrygnNivel"},
        {&TDtmNmTolva::QrygnNivel1, "QrygnNivel1"}, {&TDtmNmTolva::QryBiCargo, "QryBiCargo"},
        {&TDtmNmTolva::Qrybihvinc, "Qrybihvinc"}, {&TDtmNmTolva::QryNmEnti, "QryNmEnti"},
        {&TDtmNmTolva::QryNmBases, "QryNmBases"}, {&TDtmNmTolva::QrySumBase, "QrySumBase"},
        {&TDtmNmTolva::QryUsRedoc, "QryUsRedoc"}, {&TDtmNmTolva::QryNroreso, "QryNroreso"},
        {&TDtmNmTolva::QryNmCesan, "QryNmCesan"}, {&TDtmNmTolva::QryNmCesaAnt, "QryNmCesaAnt"},
        {&TDtmNmTolva::QryNmCesaAct, "QryNmCesaAct"}, {&TDtmNmTolva::QryNmDcesa, "QryNmDcesa"},
        {&TDtmNmTolva::QryDeduccion, "QryDeduccion"}, {&TDtmNmTolva::QryMaxContr, "QryMaxContr"},
        {&TDtmNmTolva::QrMaxSecCesan, "QrMaxSecCesan"}, {&TDtmNmTolva::QryGnTerce, "QryGnTerce"},
        {&TDtmNmTolva::QryUsdespa, "QryUsdespa"}, {&TDtmNmTolva::QryNiveles, "QryNiveles"},
        {&TDtmNmTolva::QryNmdiasn, "QryNmdiasn"},
    };
    // A pointer to member names no object by itself and is applied to dtm here; the parentheses
    // are required because a function call binds tighter than the .* operator.
    for (const auto& [miembro, nombre] : miembros)
        EXPECT_EQ((dtm.*miembro)->Name(), QString::fromUtf8(nombre));
    // findChildren searches the whole tree of children, so a dataset nested below another object
    // of the module counts as well. Its size is signed, hence the cast.
    EXPECT_EQ(dtm.findChildren<SClientDataSet*>().size(), qsizetype(miembros.size()));
    EXPECT_EQ(kDeclaraciones.size(), miembros.size());
}

// Checks the wiring of five data sources to datasets of the same module. These are TDataSource
// objects, not the provider names of the table: DtsNmProto is an object here, while DtsPNmProto is
// a text in ProviderName.
TEST(DNmTolvaDatasets, DataSourcesShowTheirDatasets)
{
    TDtmNmTolva dtm;
    // The pairs copy raw pointers taken from the module, so dtm has to outlive them; it is
    // declared first and therefore destroyed last.
    const std::vector<std::pair<TDataSource*, SClientDataSet*>> fuentes = {
        {dtm.DtsNmcespa, dtm.QryNmCespa}, {dtm.DtsNmContr, dtm.QryNmcontr}, {dtm.DtsSeccional, dtm.Qryseccional},
        {dtm.DtsNmProto, dtm.QryNmProto}, {dtm.DtsNmRCert, dtm.QryNmrcert},
    };
    // Compares addresses, so another dataset with the same content would not do. The object name
    // is appended because a failure would otherwise show little more than two pointers.
    for (const auto& [fuente, dataset] : fuentes)
        EXPECT_EQ(fuente->DataSet(), dataset) << fuente->objectName().toStdString();
}

} // namespace
