// The statements the severance module sends to its providers, as it sends
// them (each line ended by CR LF), run on the demo data of both engines.
#include "DateUtils.h"
#include "ServerTestSupport.h"
#include "SysUtils.h"
#include "VNmTolvaDmr.h"
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// One statement with its parameter values and the result expected on the demo data. The test runs
// it on both engines.
struct StatementCase {
    // Labels the case in failure messages and, after cleaning, in the test name. It must stay
    // unique once other characters become underscores, because googletest refuses duplicate names.
    const char* dataset;
    // Held without line ends; text() adds them when the statement is sent.
    QStringList lines;
    // Values go by position, one for each place a parameter appears, even when its name repeats.
    // QryNmBases uses :p_fec_pago twice and so lists dec31 twice: five values for four names.
    QVector<Variant> params;
    // A SUM, MAX or COUNT without GROUP BY gives one row even when nothing matches. For such cases
    // this number shows only that the statement ran, and the comparison of values does the real
    // work.
    int rows;            // on the demo data
    // Set for the statements that have an ORDER BY, so that their row order is compared too. The
    // rows of the others are sorted before comparing.
    bool ordered = false;
};

// googletest finds this overload by the argument's type, so it has to stay in the same namespace
// as StatementCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const StatementCase& c, std::ostream* os)
{
    *os << c.dataset;
}

QString text(const QStringList& lines)
{
    QString sql;
    // The line end also separates words. Without it "NM_CESAN B" and the following "WHERE" would
    // run together as "BWHERE". The last line gets one too.
    for (const QString& line : lines)
        sql += line + QStringLiteral("\r\n");
    return sql;
}

// Makes a value of date type, as opposed to the quoted or plain date texts that some cases send.
// The casts do not check the range, so pass real calendar numbers only.
Variant date(int y, int m, int d) { return Variant::Date(EncodeDate(uint16_t(y), uint16_t(m), uint16_t(d))); }
// Holds 16 bits, at most 32767. That is enough for company, year and sequence numbers, but
// employee codes such as 19345678 have to go as a double or a plain int.
Variant sm(int v) { return Variant::SmallInt(int16_t(v)); }

// Common start of the QryNmTolva cases. It ends inside a complete WHERE clause, so a case can add
// lines that begin with AND or run it as it is.
const QStringList kNmTolva = {
    "SELECT DISTINCT  A.COD_EMPL,A.NRO_CONT,A.COD_CARG,B.FEC_DESD,B.FEC_HAST,",
    "       B.DIA_TRAB,B.DIA_NOTR,B.FEC_CESA,B.VAL_PCES,B.VAL_PINT,B.RMT_CESA,B.VAL_SCES,",
    "       A.COD_NIV1,B.PER_LIQU,BAS_LIQU, A.COD_NIV2, A.COD_NIV3, A.COD_NIV4,A.COD_NIV5,",
    "      A.COD_NIV6, A.COD_CCOS",
    "FROM NM_CONTR  A, NM_CESAN B",
    "WHERE A.COD_EMPR = B.COD_EMPR",
    "  AND A.COD_EMPL = B.COD_EMPL",
    "  AND A.NRO_CONT = B.NRO_CONT"};
// Same pattern over NM_CESPA, but the condition on IND_ACTI is already part of it, so it applies
// to each case built from this list.
const QStringList kNmCespa = {
    "SELECT A.COD_EMPL,A.NRO_CONT,A.COD_CARG,B.VAL_PCES,B.FEC_AUTO,B.VAL_PAGO,",
    "       B.COD_MCES,B.OBS_SEVA, A.COD_NIV1",
    "FROM NM_CONTR  A, NM_CESPA B",
    "WHERE A.COD_EMPR = B.COD_EMPR",
    "  AND A.COD_EMPL = B.COD_EMPL",
    "  AND A.NRO_CONT = B.NRO_CONT",
    "  AND A.IND_ACTI = 'A'"};
// Relies on B being the alias of NM_CESAN and takes one date value. QryNmCespa has its own date
// line because it filters on FEC_LIQU.
const QString kDateLine = QStringLiteral(" AND B.FEC_CESA = :PFECESA ");

// The first five counts can be checked against each other. Types 0, 2 and 3 exclude one another
// and give 8 + 8 + 7 = 23 rows, while type 6, with the date alone, gives 25, so at least two rows
// belong to none of them. Without the date there are 36, so 11 rows have another date or none. A
// change in the demo rows of NM_CESAN or NM_CONTR can therefore move several counts at once.
std::vector<StatementCase> cases()
{
    // Shared cut-off date of the year-end cases. Statements about other periods, such as
    // QryNroreso with 31 October, build their own.
    const Variant dec31 = date(2025, 12, 31);
    // The same kind of value arrives in several types, and both engines must take them all:
    // employee codes as int or double, the company as a small integer, an int or the text "1", and
    // dates as date values or as "31/12/2025". Keep these types when editing a case, since a
    // tidier one would no longer test the conversion. The odd spacing, mixed case and the trailing
    // "--" line of QrySumBase are likewise part of what is tested.
    return {
        {"QryNmTolva type 0", kNmTolva + QStringList{" AND A.IND_ACTI in ('I' , 'R' )", " AND B.TIP_CESA = 'D'", kDateLine}, {dec31}, 8},
        {"QryNmTolva type 2", kNmTolva + QStringList{" AND B.TIP_CESA = 'F'", " AND B.TIP_REGI = 'O'", kDateLine}, {dec31}, 8},
        {"QryNmTolva type 3", kNmTolva + QStringList{" AND B.TIP_CESA = 'F'", " AND B.TIP_REGI = 'C'", kDateLine}, {dec31}, 7},
        {"QryNmTolva type 6", kNmTolva + QStringList{kDateLine}, {dec31}, 25},
        {"QryNmTolva no date", kNmTolva, {}, 36},
        {"QryNmCespa", kNmCespa + QStringList{" AND B.FEC_LIQU = :PFECESA "}, {dec31}, 3},
        {"QryNmcontr", {"SELECT A.NRO_CONT,B.COD_EMPL,B.NOM_EMPL,B.APE_EMPL,B.SEX_EMPL,C.COD_CARG,C.NOM_CARG,",
                        "       A.FEC_CESA", "FROM NM_CONTR A,BI_EMPLE B,BI_CARGO C", "WHERE A.COD_EMPR = B.COD_EMPR",
                        " AND  A.COD_EMPL = B.COD_EMPL", " AND  A.COD_EMPR = C.COD_EMPR", " AND  A.COD_CARG = C.COD_CARG"}, {}, 33},
        {"Qryseccional", {"select  COD_SECC, NOM_SECC, NIT_SECC   ", "from GN_INFSC  ", "where   COD_EMPR =:pcodempr",
                          "  and    NIT_SECC  >200"}, {sm(1)}, 4},
        {"QryGnInfsc", {"select A.COD_SECC,A.NOM_SECC,A.NIT_SECC,A.DIR_SECC,A.TEL_SECC", "from GN_INFSC  A,GN_REUSC B ",
                        "where  A.COD_EMPR =:pcodempr", "  AND  A.COD_EMPR = B.cod_empr", "  AND  A.COD_SECC = B.cod_secc ",
                        "  AND  B.COD_USUA = :pcodusua"}, {sm(1), "MGOMEZ"}, 1},
        {"QryCiudad", {"SELECT B.NOM_MPIO", "FROM GN_TERCE A, gn_divip B", "WHERE  A.COD_EMPR = :pcodempr",
                       " AND   A.COD_DPTO = B.COD_DPTO", " AND   A.COD_MPIO = B.COD_MPIO", " AND   A.COD_PAIS = B.COD_PAIS",
                       " AND   A.cod_terc IN (SELECT B.NIT_EMPR", "   FROM GN_INFSC  A,GN_REUSC B",
                       "   WHERE A.COD_EMPR =:pcodempr", "     AND A.COD_EMPR = B.cod_empr", "     AND A.COD_SECC = B.cod_secc",
                       "     AND B.COD_USUA =:pcodusua )"}, {"1", "1", "MGOMEZ"}, 1},
        {"QryGnUsuar", {"SELECT COD_USUA,NOM_USUA", "FROM GN_USUAR", "WHERE COD_USUA =:PCODUSUA"}, {"MGOMEZ"}, 1},
        {"QryNmRResoluc", {"SELECT COD_EMPL", " FROM BI_EMPLE", " WHERE COD_EMPR = :PCODEMPR", "      AND COD_EMPL = :PCODEMPL "},
         {sm(1), 19345678.0}, 1},
        {"QryNmProto", {"SELECT A.COD_PROT,B.NOM_PROT", " FROM NM_PROTO A,NM_TPROT B", " WHERE A.COD_EMPR  = :PCODEMPR",
                        "      AND A.COD_PROT  =:PCODPROT", "      AND A.COD_PROT = B.COD_PROT", "      AND A.COD_EMPR = B.COD_EMPR",
                        "      AND A.COD_PROT IN (SELECT DISTINCT COD_PROT FROM NM_BASES",
                        "                         WHERE  COD_EMPR = :PCODEMPR",
                        "                            AND PRO_CESO = 'C'",
                        "                            AND FEC_LIQU = :PFECLIQU )"}, {sm(1), sm(1), sm(1), dec31}, 8},
        {"QryNmrcert", {"select * from NM_RCERT"}, {}, 1},
        {"QryBiEmple", {"SELECT B.COD_EMPL,B.NOM_EMPL,B.APE_EMPL,B.SEX_EMPL,C.COD_CARG,C.NOM_CARG",
                        "FROM NM_CONTR A,BI_EMPLE B,BI_CARGO C", "WHERE A.COD_EMPR = B.COD_EMPR ", " AND  A.COD_EMPL = B.COD_EMPL",
                        " AND  A.COD_EMPR = C.COD_EMPR", " AND  A.COD_CARG = C.COD_CARG", " AND  B.COD_EMPR =:P_COD_EMPR",
                        " AND  B.COD_EMPL =:P_COD_EMPL"}, {sm(1), 70123987}, 2},
        {"QrygnNivel", {"select b.nom_nive, c.cod_empl", "from gn_anive a, gn_nivel b, nm_contr c", "where",
                        "b.cod_empr=a.cod_empr and", "b.ide_arbo=a.ide_arbo and", "b.cod_nive=a.cod_nive and",
                        "b.ide_nive=a.ide_nive and", "b.num_nive=a.num_nive and", "a.cod_empr=c.cod_empr and",
                        "a.cod_arbo=c.cod_arbo and", "a.ide_arbo=c.ide_arbo and", "a.rmt_aniv=c.rmt_nive and",
                        "a.ide_arbo='BI' and", "a.cod_arbo=3 and", "c.ind_acti='A' and", "a.cod_empr=:P_COD_EMPR and",
                        "c.cod_empl=:P_COD_EMPL "}, {sm(1), 51789234.0}, 1},
        {"QrygnNivel1", {"select distinct c.cod_empl , b.nom_nive, c.nro_cont, c.rmt_nive",
                         "from gn_anive a, gn_nivel b, nm_contr c", "where", "a.cod_empr=b.cod_empr and",
                         "a.cod_nive=b.cod_nive and", "a.ide_nive=b.ide_nive and", "a.cod_empr=c.cod_empr and",
                         "c.cod_niv4=a.cod_nive and", "a.ide_arbo='BI' and", "a.cod_arbo=3 and", "a.COD_EMPR =:P_COD_EMPR and",
                         "c.COD_EMPL =:P_COD_EMPL and", "a.num_nive =:P_NUM_NIVE and", "c.nro_cont =:P_NRO_CONT"},
         {sm(1), 19345678.0, sm(4), "1"}, 1},
        {"QryBiCargo", {"SELECT COD_CARG,NOM_CARG", "FROM BI_CARGO ", "WHERE IND_ACTI ='A'", "  AND COD_EMPR =:P_COD_EMPR",
                        "  AND COD_CARG  =:P_COD_CARG"}, {sm(1), "ESC02"}, 1},
        {"Qrybihvinc", {"SELECT COD_EMPL,NRO_CONT,FEC_DEJA", "FROM BI_HVINC", "WHERE COD_EMPR =:P_COD_EMPR",
                        "  AND COD_EMPL =:P_COD_EMPL", "  AND NRO_CONT =:P_NRO_CONT"}, {sm(1), 70123987.0, "1"}, 1},
        {"QryNmEnti", {"SELECT A.RMT_CUEN,A.NRO_CUEN,A.COD_SUCU,A.COD_ENTI,B.NOM_ENTI", "FROM NM_CUENT A,NM_ENTID B",
                       "WHERE A.COD_EMPR = :PCODEMPR", " AND  A.COD_EMPR = B.COD_EMPR", " AND  A.COD_ENTI = B.COD_ENTI",
                       " AND  A.TIP_ENTI = B.TIP_ENTI", " AND  A.COD_EMPL = :PCODEMPL", " AND  A.NRO_CONT = :PNROCONT",
                       " AND  A.TIP_ENTI = 'AFC'", "AND B.COD_SUCU = 0"}, {sm(1), 79456123.0, "1"}, 1},
        {"QryNmBases", {"select distinct a.cod_conc, a.val_base, a.fec_liqu, c.nom_conc", "from nm_bases a, nm_conce c",
                        "where a.cod_empr= c.cod_empr and", "      a.cod_conc= c.cod_conc and", "      a. pro_ceso= 'C' and",
                        "      a.cod_empr=:p_cod_empr and", "      a.cod_empl=:p_cod_empl and", "      a.nro_cont=:p_nro_cont and",
                        "     (a.fec_liqu=:p_fec_pago or a.fec_base=:p_fec_pago) and", "      a.con_liqu=1560 "},
         {sm(1), 41678902.0, "1", dec31, dec31}, 5},
        {"QrySumBase", {"SELECT SUM(val_base) sum_base", "FROM nm_bases", "WHERE  pro_ceso= 'C' and",
                        "      cod_empr=:p_cod_empr and", "      cod_empl=:p_cod_empl and", "      nro_cont=:p_nro_cont and",
                        "      (fec_liqu=:p_fec_pago or", "      fec_base=:p_fec_pago) and", "      con_liqu=1560  ",
                        "   --  and  obs_erva like '%LIQUIDACION CESANTIAS FIN DE AÑO%'"},
         {sm(1), 41678902.0, "1", "31/12/2025", "31/12/2025"}, 1},
        {"QryUsRedoc", {"SELECT COD_EMPL,NRO_CONT,FEC_SOLI,DOC_MEN1,DOC_MEN2,DOC_MEN3,",
                        "       DOC_MEN4,DOC_MEN5,DOC_MEN6,DOC_MEN7,DOC_MEN8,FEC_RESO", "FROM US_REDOC",
                        "WHERE COD_EMPR = :PCODEMPR", "  AND COD_EMPL = :PCODEMPL", "  AND NRO_CONT = :PNROCONT"},
         {sm(1), 19876123.0, "1"}, 1},
        {"QryNroreso", {"SELECT FEC_RESO,NRO_RESO", "FROM  NM_CESPA B", "WHERE COD_EMPR =:PCODEMPR",
                        "  AND COD_EMPL  =:PCODEMPL", "  AND NRO_CONT =:PNROCONT", "  AND FEC_LIQU    =:PFECLIQU"},
         {sm(1), 19876123.0, "1", date(2025, 10, 31)}, 1},
        {"QryNmCesan", {"SELECT *  FROM NM_CESAN", "WHERE COD_EMPR =:PCODEMPR ", "  AND COD_EMPL =:PCODEMPL",
                        "  AND NRO_CONT =:PNROCONT", " ORDER BY  SEC_EMPL DESC "}, {sm(1), 70123987.0, "1"}, 2, true},
        {"QryNmCesaAnt", {"select *", "from  nm_cesan", "where cod_empr=:Pcodempr", " and  cod_empl =:Pcodempl",
                          " and  per_liqu =:Pperliq", " and nro_cont =:pnrocont "}, {sm(1), 17123456.0, sm(2024), "1"}, 1},
        {"QryNmDcesa", {"SELECT *", "FROM NM_DCESA", "WHERE COD_EMPR = :PCODEMPR ", "   AND  RMT_CESA = :PRMTCESA "},
         {sm(1), sm(18)}, 1},
        {"QryDeduccion", {"SELECT SUM(VAL_PCES)  AS VAL_PCES", "FROM NM_CESAN", "WHERE COD_EMPR = :PCODEMPR",
                          "  AND COD_EMPL = :PCODEMPL ", "  AND PER_LIQU < :PPERLIQU"}, {sm(1), 17123456.0, sm(2025)}, 1},
        {"QryMaxContr", {"select  a.nro_cont ", "from nm_cesan a", "where a.cod_empr = :pcodempr",
                         "      and a.cod_empl = :pcodempl", "     and  a.nro_cont <:pnrocont", "order by   a.fec_cesa"},
         {sm(1), 70123987.0, "2"}, 2, true},
        {"QrMaxSecCesan", {"select  MAX(SEC_EMPL) AS SEC_EMPL", "from nm_cesan", "where  cod_empr = :pcodempr",
                           "      and cod_empl = :pcodempl", "     and  nro_cont =:pnrocont"}, {sm(1), 70123987.0, "1"}, 1},
        {"QryGnTerce", {"SELECT COD_TERC,NOM_TERC,APE_TERC", "FROM GN_TERCE", "WHERE COD_EMPR =:PCODEMPR",
                        "      AND COD_TERC =:PCODTERC "}, {sm(1), 52876543.0}, 1},
        {"QryUsdespa", {"SELECT COD_DESP ,NOM_DESP,NOM_MUNI", "FROM US_DESPA", "WHERE COD_EMPR =:PCODEMPR",
                        "    AND   COD_DESP  =:PCODDESP"}, {sm(1), "110012101001"}, 1},
        {"QryNiveles", {"SELECT COD_EMPL,NRO_CONT,COD_ARBO,IDE_ARBO,COD_NIV1,COD_NIV2,COD_NIV3,",
                        "       COD_NIV4,COD_NIV5,COD_NIV6,COD_NIV7,RMT_NIVE", "FROM NM_CONTR", "WHERE COD_EMPR =:PCODEMPR",
                        "  AND COD_EMPL =:PCODEMPL", "  AND NRO_CONT =:PNROCONT"}, {sm(1), 19345678.0, "1"}, 1},
        {"QryCantBase", {"select count(*) Num_base from nm_bases", "where cod_empr = :p_cod_empr",
                         "  and cod_empl = :p_cod_empl", "  and pro_ceso= 'C'", "  and nro_cont=:p_nro_cont",
                         "  and (fec_liqu=:p_fec_pago or fec_base=:p_fec_pago)", "  and con_liqu=1560",
                         "  and obs_erva like '%LIQUIDACION CESANTIAS FIN DE AÑO%'"},
         {sm(1), 41678902.0, "1", dec31, dec31}, 1},
        {"qryGnCcost", {"SELECT COD_CCOST, NOM_CCOST", "FROM GN_CCOST", "WHERE COD_EMPR =:PCODEMPR",
                        "    AND   COD_CCOS =:PCODCCOST"}, {sm(1), sm(100)}, 1},
        {"QryInfoSucu", {"SELECT NOM_SECC, DIR_SECC,TEL_SECC", "FROM GN_INFSC ", "WHERE COD_EMPR = :PCODEMPR",
                         "  AND COD_SECC = :PCODSECC"}, {sm(1), sm(2)}, 1},
        {"QryNmdiasn", {"SELECT SUM(NUM_DIAS) NUM_DIAS FROM NM_DIASN", "WHERE cod_empr =:PCODEMPR", " AND cod_empl = :PCODEMPL",
                        " AND fec_desd >=:PFECINIC", " AND fec_desd <=:PFECFINA", " AND fec_hast >=:PFECINIC",
                        " AND fec_hast <=:PFECFINA",
                        " AND cod_conc IN (SELECT cod_conc FROM  NM_CONCE WHERE int_cont = 'S') "},
         {sm(1), 41678902.0, date(2025, 1, 1), dec31, date(2025, 1, 1), dec31}, 1},
        // the prototype lookup writes its cut-off date as a quoted short-date literal
        {"prototype lookup", {"SELECT DISTINCT A.COD_PROT, B.NOM_PROT FROM NM_PROTO A, NM_TPROT B",
                              "WHERE A.COD_EMPR = B.COD_EMPR AND A.COD_PROT = B.COD_PROT AND A.COD_EMPR = 1",
                              "AND A.COD_PROT IN (SELECT COD_PROT FROM NM_BASES WHERE COD_EMPR = 1 AND PRO_CESO = 'C'",
                              "AND FEC_LIQU = '31/12/2025')"}, {}, 3},
        {"garnishment", {" SELECT B.COD_CONC ,B.POR_CONC ,B.VAL_CONC,NIT_BENE,POR_DESC  FROM NM_EMBAR A,NM_CONEM B "
                         " WHERE A.COD_EMPR = B.COD_EMPR  AND A.RMT_EMBA = B.RMT_EMBA  AND A.COD_EMPR = :pcodempr "
                         " AND A.COD_EMPL = :pcodempl  AND B.COD_CONC = 1560  ORDER BY A.RMT_EMBA DESC "},
         {1, 17123456.0}, 2, true},
    };
}

// Turns a row into one text that serves both for sorting and for comparing. NULL gets a mark of
// its own so that it differs from empty text, and bytes are written in hex because they need not
// be readable. A row of 1, NULL and the bytes "AB" becomes "1|<null>|4142".
QString rowKey(const QVector<Variant>& row)
{
    QStringList parts;
    for (const Variant& v : row)
        parts << (v.isNull() ? QStringLiteral("<null>") : v.type() == VarType::ByteArray ? QString::fromLatin1(v.toByteArray().toHex()) : v.toString());
    return parts.join(QLatin1Char('|'));
}

// Opens the demo database of one engine behind a new server, logs in, sends the statement and
// returns its rows in a comparable order. Each call starts from its own server, so no login or
// session state passes from one case to the next.
TDataPacket run(TDbEngine engine, const StatementCase& c)
{
    TVNmTolvaDmr server(OpenDemoDatabase(engine));
    Variant request(QVector<Variant>{QString(), QStringLiteral("ADMIN"), QString::fromUtf8(kTestPassword),
                                     QStringLiteral("A"), 1, QStringLiteral("VNmTolva"), QString(), QStringLiteral("DCOM")});
    Variant reply, error;
    // A refused login throws with the server's own message. Otherwise a broken setup could look
    // like a statement that finds no rows.
    if (server.Call(QStringLiteral("ProgramLogin"), {&request, &reply, &error}).toInt() != 0)
        throw EDatabaseError(VarToStr(error));
    // Each statement goes through this one provider, whatever dataset the case is named after,
    // with its text and values passed along in the call.
    TDataPacket p = server.AS_GetRecords(QStringLiteral("DtsPTemporal"), text(c.lines), c.params);
    // Without ORDER BY the two engines may return the same rows in different orders. The sort is
    // by text, so "10" comes before "9", which does no harm because both sides are sorted alike.
    if (!c.ordered)
        std::sort(p.rows.begin(), p.rows.end(),
                  [](const QVector<Variant>& a, const QVector<Variant>& b) { return rowKey(a) < rowKey(b); });
    return p;
}

class ModuleStatementsTest : public testing::TestWithParam<StatementCase> {};

// Runs the statement on each engine and compares the packets by column name, type and size, then
// value by value. SQLite is also held to the expected row count, and PostgreSQL follows through
// the equal sizes.
TEST_P(ModuleStatementsTest, SameRowsOnBothEngines)
{
    // Only PostgreSQL is asked for, but the SQLite count below depends on it too, because the
    // whole case is a comparison.
    SKIP_UNLESS_ENGINE(TDbEngine::PostgreSQL);
    const StatementCase& c = GetParam();
    const TDataPacket lite = run(TDbEngine::SQLite, c);
    const TDataPacket pg = run(TDbEngine::PostgreSQL, c);
    // A wrong count is reported without stopping, so the differences between the engines are still
    // listed.
    EXPECT_EQ(lite.rows.size(), c.rows);
    // These two must stop the test: the loops take their limits from the SQLite packet and use the
    // same indexes on the PostgreSQL one.
    ASSERT_EQ(lite.rows.size(), pg.rows.size());
    ASSERT_EQ(lite.fields.size(), pg.fields.size());
    // The outer loop goes over columns so that the trace can name the column in each failure
    // message; the row number is added by the checks themselves.
    for (int f = 0; f < lite.fields.size(); ++f) {
        SCOPED_TRACE(lite.fields[f].name.toStdString());
        EXPECT_EQ(lite.fields[f].name, pg.fields[f].name);
        // Compared as int so that a failure prints plain numbers for the two types.
        EXPECT_EQ(int(lite.fields[f].type), int(pg.fields[f].type));
        EXPECT_EQ(lite.fields[f].size, pg.fields[f].size);
        for (int r = 0; r < lite.rows.size(); ++r) {
            const Variant& a = lite.rows[r][f];
            const Variant& b = pg.rows[r][f];
            // The type is checked apart from the text, because the integer 1 and the text "1" give
            // the same key and would otherwise pass as equal.
            EXPECT_EQ(a.type(), b.type()) << "row " << r;
            EXPECT_EQ(rowKey({a}), rowKey({b})) << "row " << r;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Demo, ModuleStatementsTest, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<StatementCase>& info) {
                             QString name = QString::fromUtf8(info.param.dataset);
                             // Test names may hold only letters, digits and underscores, so
                             // "QryNmTolva type 0" becomes "QryNmTolva_type_0".
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
                             return name.toStdString();
                         });

} // namespace
