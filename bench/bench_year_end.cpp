// The whole year-end run of type 2 as a user starts it: the selection of N
// public-fund employees already on screen, then the preview handler (the
// data source with its re-queries, the typing, the merge) and the event loop
// that writes the merged document to show it. Showing opens nothing.
// BM_YearEndDataSource times the data source alone, for the split by stage.
// Both run on the embedded database and, when VNM_PG_URI names a server, on
// PostgreSQL, so that one run compares the engines; each measures its floor
// in the same run, after the timing.
#include "BenchServerMain.h"
#include "BenchDataSourceFloor.h"
#include "BenchFloor.h"
#include "BenchMemory.h"
#include "BenchSession.h"

#include "DNmTolva.h"
#include "DateUtils.h"
#include "SClientDataSet.h"
#include "SuitePaths.h"
#include "UGnLibre.h"
#include "UNmTolva.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <map>

namespace {

// A data set of 2N employees (N of them public-fund year-end rows) and the
// type-2 selection loaded, its resolution data entered.
class TRun {
public:
    TRun(int pInEmpleados, TBenchEngine pEngine) : m_session(2 * pInEmpleados, pEngine)
    {
        TFrmNmTolva& form = m_session.Form();
        m_session.EnterRun(2);
        form.EdtprotoExit(form.Edtproto);
        form.Edtnumreso->setText(QStringLiteral("1"));
        form.EdtFecreso->setText(QStringLiteral("15/01/2026"));
        form.EdtNomEmpl->setText(QStringLiteral("MARTA LUCIA"));
        form.EdtApeEmpl->setText(QStringLiteral("ROJAS DIAZ"));
        form.EdtCargoR->setText(QStringLiteral("Director Unidad de Recursos Humanos"));
        form.EdtRealizo->setText(QStringLiteral("JPR"));
        m_session.Select();
    }

    void Preview() { m_session.Preview(); }

    // The data source of the selection, as the run builds it after opening the
    // template; a preview before it has narrowed the bases to the prototype.
    void DataSource()
    {
        DtmGnLibre->InicLog();
        gStRutaPlan = m_session.Form().RecibeArchivo(QStringLiteral("VRCesapar.doc"));
        DtmNmTolva->ConexionWord(QStringLiteral("VRCesapar.doc"), QStringLiteral("fin de año"));
        gInMaxBases = 0;
        DtmNmTolva->CrearCombCorrespondencia();
    }

    // The word processor closed and the merged document removed, for the next run.
    static void CloseDocuments()
    {
        if (gVaWordApp)
            gVaWordApp->Quit();
        TBenchSession::CloseDocuments();
        TBenchSession::RemoveSavedDocuments();
    }

    int Rows() const { return DtmNmTolva->QryNmTolva->RecordCount(); }
    static QString Merged()
    {
        const QFileInfoList files =
            QDir(PersonalDocumentsFolder()).entryInfoList({QStringLiteral("Documento*.docx")}, QDir::Files);
        return files.isEmpty() ? QString() : files.first().filePath();
    }

    // The selection's employees and contracts, in its order.
    std::vector<std::pair<qint64, QString>> Keys() const
    {
        std::vector<std::pair<qint64, QString>> keys;
        SClientDataSet* q = DtmNmTolva->QryNmTolva;
        for (q->First(); !q->Eof(); q->Next())
            keys.emplace_back(qint64(q->FieldByName(QStringLiteral("Cod_empl"))->AsFloat()),
                              q->FieldByName(QStringLiteral("nro_cont"))->AsString());
        q->First();
        return keys;
    }
    TDataSourceFloor DataSourceFloor(const std::vector<std::pair<qint64, QString>>& keys) const
    {
        return MeasureDataSourceFloor(*TDbConnection::Open(m_session.Database()), 1, 1, EncodeDate(2025, 12, 31), keys);
    }

private:
    TBenchSession m_session;
};

// One data set at a time, kept for the repetitions and the next benchmark of the same size and engine.
std::unique_ptr<TRun> keptRun;

TRun& RunOf(TBenchEngine engine, int employees)
{
    static std::pair<TBenchEngine, int> key;
    if (!keptRun || key != std::make_pair(engine, employees)) {
        keptRun.reset();
        keptRun = std::make_unique<TRun>(employees, engine);
        key = {engine, employees};
    }
    return *keptRun;
}

// Milliseconds of each benchmark and size on the embedded engine, for the PostgreSQL run's ratio.
std::map<std::pair<std::string, int>, std::pair<double, int>>& SQLiteTimes()
{
    static std::map<std::pair<std::string, int>, std::pair<double, int>> times;
    return times;
}

TBenchEngine EngineOf(const benchmark::State& state) { return TBenchEngine(state.range(0)); }

// pg_to_sqlite on PostgreSQL: its mean over the embedded engine's mean for the same size.
void CompareEngines(benchmark::State& state, const std::string& name, double totalMs)
{
    const int employees = int(state.range(1));
    auto& times = SQLiteTimes()[{name, employees}];
    if (EngineOf(state) == TBenchEngine::SQLite) {
        times.first += totalMs;
        times.second += int(state.iterations());
    } else if (times.second > 0) {
        state.counters["pg_to_sqlite"] = (totalMs / double(state.iterations())) / (times.first / times.second);
    }
}

bool SkipWithoutServer(benchmark::State& state)
{
    if (EngineOf(state) == TBenchEngine::PostgreSQL && qEnvironmentVariableIsEmpty("VNM_PG_URI")) {
        state.SkipWithError("VNM_PG_URI no está definida");
        return true;
    }
    return false;
}

void BM_YearEndMerge(benchmark::State& state)
{
    if (SkipWithoutServer(state))
        return;
    TRun& run = RunOf(EngineOf(state), int(state.range(1)));
    double peak = 0, totalMs = 0, floorMs = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        QElapsedTimer timer;
        timer.start();
        run.Preview();
        totalMs += double(timer.nsecsElapsed()) / 1e6;
        peak = std::max(peak, PeakMemoryMiB());
        state.PauseTiming();
        const QString merged = TRun::Merged();
        bytes = QFileInfo(merged).size();
        floorMs += MeasureParallelFloorMs(merged, kDocumentLevel);
        TRun::CloseDocuments();
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = peak;
    state.counters["rows"] = run.Rows();
    state.counters["docx_MB"] = double(bytes) / 1e6;
    state.counters["deflate_floor_ms"] = floorMs / double(state.iterations());
    state.counters["deflate_floor_ratio"] = totalMs / floorMs;
    CompareEngines(state, "merge", totalMs);
}

void BM_YearEndDataSource(benchmark::State& state)
{
    if (SkipWithoutServer(state))
        return;
    TRun& run = RunOf(EngineOf(state), int(state.range(1)));
    run.Preview();
    TRun::CloseDocuments();
    const std::vector<std::pair<qint64, QString>> keys = run.Keys();
    double totalMs = 0, floorMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        run.DataSource();
        totalMs += double(timer.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        TRun::CloseDocuments();
        floorMs += run.DataSourceFloor(keys).ms;
        state.ResumeTiming();
    }
    state.counters["rows"] = run.Rows();
    state.counters["datasource_floor_ms"] = floorMs / double(state.iterations());
    state.counters["datasource_floor_ratio"] = totalMs / floorMs;
    CompareEngines(state, "datasource", totalMs);
}

// Engine (0 the embedded one, 1 PostgreSQL) and employees; each size on both engines in turn.
void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"engine", "employees"});
    for (int employees : {1000, 10000})
        for (int engine : {0, 1})
            b->Args({engine, employees});
}

BENCHMARK(BM_YearEndMerge)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_YearEndDataSource)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    return RunServerBenchmarks(argc, argv, "bench_year_end", [] { keptRun.reset(); });
}
