// The whole year-end run of type 2 as a user starts it: the selection of N
// public-fund employees already on screen, then the preview handler (the
// data source with its re-queries, the typing, the merge) and the event loop
// that writes the merged document to show it. Showing opens nothing.
// BM_YearEndDataSource times the data source alone, for the split by stage.
#include "BenchServerMain.h"
#include "BenchMemory.h"
#include "BenchSession.h"

#include "DNmTolva.h"
#include "SClientDataSet.h"
#include "UGnLibre.h"
#include "UNmTolva.h"

#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

// A data set of 2N employees (N of them public-fund year-end rows) and the
// type-2 selection loaded, its resolution data entered.
class TRun {
public:
    explicit TRun(int pInEmpleados) : m_session(2 * pInEmpleados)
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
    qint64 SavedBytes() const { return TBenchSession::SavedBytes(QStringLiteral("Documento*.docx")); }

private:
    TBenchSession m_session;
};

void BM_YearEndMerge(benchmark::State& state)
{
    TRun run(int(state.range(0)));
    double peak = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        run.Preview();
        peak = std::max(peak, PeakMemoryMiB());
        state.PauseTiming();
        bytes = run.SavedBytes();
        TRun::CloseDocuments();
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = peak;
    state.counters["rows"] = run.Rows();
    state.counters["docx_MB"] = double(bytes) / 1e6;
}

void BM_YearEndDataSource(benchmark::State& state)
{
    TRun run(int(state.range(0)));
    run.Preview();
    TRun::CloseDocuments();
    for (auto _ : state) {
        run.DataSource();
        state.PauseTiming();
        TRun::CloseDocuments();
        state.ResumeTiming();
    }
    state.counters["rows"] = run.Rows();
}

BENCHMARK(BM_YearEndMerge)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_YearEndDataSource)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    return RunServerBenchmarks(argc, argv, "bench_year_end");
}
