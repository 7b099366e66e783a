// Opening the employee selection through the local application server on the
// generated data sets of 1,000 and 10,000 employees, with its calculated
// names read for every row as the grid reads them, and the cost of the
// re-query routine with equal and with changing values. Counters split an
// opening into the statement's run and the names' lookups.
#include "BenchDataset.h"
#include "BenchServerMain.h"
#include "BenchMemory.h"

#include "DemoDatabase.h"
#include "SClientDataSet.h"
#include "SDCOMConnection.h"
#include "SysUtils.h"
#include "UGnLibre.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <map>

namespace {

constexpr int kCompany = 1;

// The selection statement as the severance data module sends it.
const QStringList kNmTolva = {
    QStringLiteral("SELECT DISTINCT  A.COD_EMPL,A.NRO_CONT,A.COD_CARG,B.FEC_DESD,B.FEC_HAST,"),
    QStringLiteral("       B.DIA_TRAB,B.DIA_NOTR,B.FEC_CESA,B.VAL_PCES,B.VAL_PINT,B.RMT_CESA,B.VAL_SCES,"),
    QStringLiteral("       A.COD_NIV1,B.PER_LIQU,BAS_LIQU, A.COD_NIV2, A.COD_NIV3, A.COD_NIV4,A.COD_NIV5,"),
    QStringLiteral("      A.COD_NIV6, A.COD_CCOS"),
    QStringLiteral("FROM NM_CONTR  A, NM_CESAN B"),
    QStringLiteral("WHERE A.COD_EMPR = B.COD_EMPR"),
    QStringLiteral("  AND A.COD_EMPL = B.COD_EMPL"),
    QStringLiteral("  AND A.NRO_CONT = B.NRO_CONT")};

const QStringList kBiEmple = {
    QStringLiteral("SELECT B.COD_EMPL,B.NOM_EMPL,B.APE_EMPL,B.SEX_EMPL,C.COD_CARG,C.NOM_CARG"),
    QStringLiteral("FROM NM_CONTR A,BI_EMPLE B,BI_CARGO C"),
    QStringLiteral("WHERE A.COD_EMPR = B.COD_EMPR "),
    QStringLiteral(" AND  A.COD_EMPL = B.COD_EMPL"),
    QStringLiteral(" AND  A.COD_EMPR = C.COD_EMPR"),
    QStringLiteral(" AND  A.COD_CARG = C.COD_CARG"),
    QStringLiteral(" AND  B.COD_EMPR =:P_COD_EMPR"),
    QStringLiteral(" AND  B.COD_EMPL =:P_COD_EMPL")};

// Lines the opening adds by resolution type; every type also gets the
// company line of the selection button and the cut-off date line.
QStringList TypeLines(int type)
{
    if (type == 2)
        return {QStringLiteral(" AND B.TIP_CESA = 'F'"), QStringLiteral(" AND B.TIP_REGI = 'O'")};
    if (type == 0)
        return {QStringLiteral(" AND A.IND_ACTI in ('I' , 'R' )"), QStringLiteral(" AND B.TIP_CESA = 'D'")};
    return {};  // type 6: every row of the cut-off date
}

// One suite folder per data-set size, holding the embedded database the local
// server opens; made once per process.
class TBenchSuite {
public:
    static TBenchSuite& For(int employees)
    {
        static std::map<int, std::unique_ptr<TBenchSuite>> suites;
        std::unique_ptr<TBenchSuite>& suite = suites[employees];
        if (!suite)
            suite.reset(new TBenchSuite(employees));
        suite->Activate();
        return *suite;
    }
    const QString& Password() const { return m_password; }

private:
    explicit TBenchSuite(int employees) : m_password(QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        Activate();
        std::unique_ptr<TDbConnection> db = TDbConnection::OpenSQLite(EmbeddedDatabasePath());
        CreateBenchDatabase(*db, m_password, employees);
    }
    void Activate() const { qputenv("VARNEL_HOME", m_home.path().toUtf8()); }

    QTemporaryDir m_home;
    QString m_password;
};

// A logged-in connection on company 1 with the selection and the name lookup.
class TSelection {
public:
    explicit TSelection(int employees)
    {
        TBenchSuite& suite = TBenchSuite::For(employees);
        m_connection.Open();
        Variant request(QVector<Variant>{QString(), QStringLiteral("ADMIN"), suite.Password(), QString(), kCompany,
                                         QStringLiteral("VNmTolva"), QStringLiteral("127.0.0.1"), QStringLiteral("DCOM")});
        Variant reply, error, company(kCompany);
        if (m_connection.AppServer()->Call(QStringLiteral("ProgramLogin"), {&request, &reply, &error}).toInt() == 1)
            throw Exception(VarToStr(error));
        if (m_connection.AppServer()->Call(QStringLiteral("AsignaEmpresa"), {&company}).toInt() != 0)
            throw Exception(QStringLiteral("El usuario ADMIN no tiene la empresa %1").arg(kCompany));

        Declare(m_biEmple, QStringLiteral("QryBiEmple"), QStringLiteral("DtsPBiEmple"));
        m_biEmple.SQL().SetText(kBiEmple.join(QStringLiteral("\r\n")));
        m_biEmple.ParamByName(QStringLiteral("P_COD_EMPR"))->SetDataType(TFieldType::ftSmallint);
        m_biEmple.ParamByName(QStringLiteral("P_COD_EMPL"))->SetDataType(TFieldType::ftFloat);
        m_biEmple.BeforeOpen = [this](TDataSet*) { ++m_nameQueries; };

        Declare(m_nmTolva, QStringLiteral("QryNmTolva"), QStringLiteral("DtsPNmTolva"));
        DeclareNmTolvaFields();
        m_nmTolva.OnCalcFields = [this](TDataSet* ds) { CalcNames(ds); };
    }

    // Opens the list of one type at 31/12/2025 and reads every row's names; the rows read.
    int Open(int type, double& openMs, double& namesMs)
    {
        QElapsedTimer phase;
        phase.start();
        m_nmTolva.Close();
        m_nmTolva.SQL().Clear();
        for (const QString& line : kNmTolva + QStringList{QStringLiteral(" AND A.COD_EMPR = :PCODEMPR")} + TypeLines(type)
                 + QStringList{QStringLiteral(" AND B.FEC_CESA = :PFECESA ")})
            m_nmTolva.SQL().Add(line);
        m_nmTolva.ParamByName(QStringLiteral("PCODEMPR"))->SetAsSmallInt(kCompany);
        m_nmTolva.ParamByName(QStringLiteral("PFECESA"))->SetValue(Variant::Date(StrToDate(QStringLiteral("31/12/2025"))));
        m_nmTolva.Open();
        openMs += double(phase.nsecsElapsed()) / 1e6;
        phase.restart();
        int rows = 0;
        TField* name = m_nmTolva.FieldByName(QStringLiteral("DtfNomEmpl"));
        for (m_nmTolva.First(); !m_nmTolva.Eof(); m_nmTolva.Next()) {
            benchmark::DoNotOptimize(name->AsString());
            ++rows;
        }
        namesMs += double(phase.nsecsElapsed()) / 1e6;
        return rows;
    }

    void LookUp(qint64 employee) { m_library.ReConsultar(&m_biEmple, {kCompany, int(employee)}); }
    int NameQueries() const { return m_nameQueries; }

private:
    void Declare(SClientDataSet& ds, const QString& name, const QString& provider)
    {
        ds.SetName(name);
        ds.ProviderName = provider;
        ds.RemoteServer = &m_connection;
    }

    void DeclareNmTolvaFields()
    {
        using F = TFieldType;
        const std::pair<const char*, F> fields[] = {
            {"Cod_empl", F::ftFloat}, {"nro_cont", F::ftString}, {"COD_CARG", F::ftString},
            {"FEC_DESD", F::ftDateTime}, {"FEC_HAST", F::ftDateTime}, {"DIA_TRAB", F::ftFloat},
            {"DIA_NOTR", F::ftFloat}, {"FEC_CESA", F::ftDateTime}, {"VAL_PCES", F::ftFloat},
            {"VAL_PINT", F::ftFloat}, {"RMT_CESA", F::ftInteger}, {"VAL_SCES", F::ftFloat},
            {"COD_NIV1", F::ftInteger}, {"PER_LIQU", F::ftSmallint}, {"BAS_LIQU", F::ftFloat},
            {"COD_NIV2", F::ftInteger}, {"COD_NIV3", F::ftInteger}, {"COD_NIV4", F::ftInteger},
            {"COD_NIV5", F::ftInteger}, {"COD_NIV6", F::ftInteger}, {"COD_CCOS", F::ftSmallint}};
        for (const auto& [name, type] : fields) {
            const QString n = QString::fromLatin1(name);
            m_nmTolva.AddField(n, type, type == F::ftString ? (n == QLatin1String("nro_cont") ? 12 : 6) : 0);
        }
        m_nmTolva.AddCalcField(QStringLiteral("DtfApeEmpl"), F::ftString, 60);
        m_nmTolva.AddCalcField(QStringLiteral("DtfNomEmpl"), F::ftString, 40);
        m_nmTolva.AddCalcField(QStringLiteral("DtfSexEmpl"), F::ftString, 1);
    }

    // The names of the row's employee; rows of one employee cost one lookup.
    void CalcNames(TDataSet* ds)
    {
        TField* id = ds->FieldByName(QStringLiteral("Cod_empl"));
        if (id->IsNull())
            return;
        m_library.ReConsultar(&m_biEmple, {kCompany, int(id->AsFloat())});
        if (m_biEmple.IsEmpty())
            return;
        ds->FieldByName(QStringLiteral("DtfNomEmpl"))->SetValue(m_biEmple.FieldByName(QStringLiteral("NOM_EMPL"))->Value());
        ds->FieldByName(QStringLiteral("DtfApeEmpl"))->SetValue(m_biEmple.FieldByName(QStringLiteral("APE_EMPL"))->Value());
        ds->FieldByName(QStringLiteral("DtfSexEmpl"))->SetValue(m_biEmple.FieldByName(QStringLiteral("SEX_EMPL"))->Value());
    }

    SDCOMConnection m_connection;
    TDtmGnLibre m_library;
    SClientDataSet m_biEmple, m_nmTolva;
    int m_nameQueries = 0;
};

// Arguments: employees of the data set, resolution type (2 year-end public fund, 0 definitive, 6 every row).
void BM_OpenSelection(benchmark::State& state)
{
    TSelection selection(int(state.range(0)));
    int rows = 0;
    double peak = 0, openMs = 0, namesMs = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        rows = selection.Open(int(state.range(1)), openMs, namesMs);
        peak = std::max(peak, PeakMemoryMiB());
    }
    state.counters["rows"] = rows;
    state.counters["name_queries_per_open"] = double(selection.NameQueries()) / double(state.iterations());
    state.counters["peak_MiB"] = peak;
    state.counters["open_ms"] = openMs / double(state.iterations());
    state.counters["names_ms"] = namesMs / double(state.iterations());
}

// The lookup of the calculated names: the same employee again (no server call) ...
void BM_ReConsultarSameValues(benchmark::State& state)
{
    TSelection selection(int(state.range(0)));
    selection.LookUp(kFirstBenchEmployee);
    for (auto _ : state)
        selection.LookUp(kFirstBenchEmployee);
    state.counters["server_calls"] = selection.NameQueries() - 1;
}

// ... and another employee at every call (one re-open each).
void BM_ReConsultarChangingValues(benchmark::State& state)
{
    TSelection selection(int(state.range(0)));
    qint64 i = 0;
    for (auto _ : state)
        selection.LookUp(kFirstBenchEmployee + (i++ % state.range(0)));
    state.counters["server_calls"] = selection.NameQueries();
}

BENCHMARK(BM_OpenSelection)
    ->ArgsProduct({{1000, 10000}, {2, 0, 6}})
    ->ArgNames({"employees", "type"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(false);
BENCHMARK(BM_ReConsultarSameValues)->Arg(1000)->Arg(10000)->ArgName("employees")->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_ReConsultarChangingValues)->Arg(1000)->Arg(10000)->ArgName("employees")->Unit(benchmark::kMicrosecond)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    return RunServerBenchmarks(argc, argv, "bench_selection");
}
