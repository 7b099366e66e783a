// One definitive resolution and its certificate on the 10,000-employee data
// set, from the main form's preview handler to the two saved .docx files:
// the templates fetched from the server's store, both documents filled and
// saved. Showing opens nothing. The selection of the type is loaded before
// the timing starts, as the user has it on screen when clicking.
#include "BenchServerMain.h"
#include "BenchMemory.h"
#include "BenchSession.h"

#include "UNmTolva.h"

#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

namespace {

constexpr int kEmployees = 10000;

void BM_ResolucionDefinitiva(benchmark::State& state)
{
    TBenchSession session(kEmployees);
    session.EnterRun(0);
    session.Form().MemExp->setPlainText(QStringLiteral("el Jefe de la Sección de Prestaciones Sociales"));
    session.Form().MemAcuerdo->setPlainText(QStringLiteral("PSAA16-10504 de 2016"));
    session.Select();
    double peak = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        session.Preview();
        peak = std::max(peak, PeakMemoryMiB());
        state.PauseTiming();
        TBenchSession::CloseDocuments();
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = peak;
    state.counters["docx_kB"] = double(TBenchSession::SavedBytes(QStringLiteral("*.docx"))) / 1024.0;
}

BENCHMARK(BM_ResolucionDefinitiva)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    return RunServerBenchmarks(argc, argv, "bench_definitiva");
}
