// The whole year-end run of type 2 as a user starts it: the selection of N
// public-fund employees already on screen, then the preview handler (the
// data source with its re-queries, the typing, the merge) and the event loop
// that writes the merged document to show it. Showing opens nothing.
// BM_YearEndDataSource times the data source alone, for the split by stage.
#include "BenchDataset.h"
#include "BenchMain.h"
#include "BenchMemory.h"

#include "DNmTolva.h"
#include "DbConnection.h"
#include "DemoDatabase.h"
#include "Forms.h"
#include "LocalAppServer.h"
#include "SClientDataSet.h"
#include "SDCOMConnection.h"
#include "SuitePaths.h"
#include "SysUtils.h"
#include "UGnLibre.h"
#include "UNmTolva.h"
#include "VLDBQbe.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

namespace {

// The suite folder with a data set of 2N employees (N of them public-fund
// year-end rows), the form logged in as ADMIN and the type-2 selection loaded.
class TRun {
public:
    explicit TRun(int pInEmpleados) : m_password(QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        const QString root = m_home.path();
        const QString templates = QDir(QCoreApplication::applicationDirPath() + "/../templates").absolutePath();
        qputenv("VARNEL_HOME", (root + "/Varnel").toUtf8());
        qputenv("HOME", root.toUtf8());
        qputenv("XDG_CONFIG_HOME", (root + "/.config").toUtf8());
        qputenv("VNM_DEMO_PASSWORD", m_password.toUtf8());
        qputenv("VNM_TEMPLATES_DIR", templates.toUtf8());
        qputenv("VNM_OPEN_COMMAND", "true {file}");
        // The demo employees without bases make the run announce its error report: answered at once.
        qputenv("VNM_MESSAGEBOX_LOG", (root + "/mensajes.jsonl").toUtf8());
        QDir().mkpath(QFileInfo(EmbeddedDatabasePath()).absolutePath());
        QDir().mkpath(MapSuitePath(QStringLiteral("C:\\Varnel\\Nubo\\nm\\wrk")));
        {
            std::unique_ptr<TDbConnection> db = TDbConnection::OpenSQLite(EmbeddedDatabasePath());
            CreateDemoDatabase(*db, m_password, templates);
            AddBenchEmployees(*db, 2 * pInEmpleados);
        }
        Application->SetTag(1);
        DtmGnLibre = &m_library;
        m_data = std::make_unique<TDtmNmTolva>();
        DtmNmTolva = m_data.get();
        m_form = std::make_unique<TFrmNmTolva>();
        FrmNmTolva = m_form.get();
        Login();
        Fill();
    }

    ~TRun()
    {
        CloseDocuments();
        FrmNmTolva = nullptr;
        m_form.reset();
        DtmNmTolva = nullptr;
        m_data.reset();
        DtmGnLibre = nullptr;
    }

    void Preview()
    {
        m_form->BitBtnPreliminClick(nullptr);
        QCoreApplication::processEvents();
    }

    // The data source of the selection, as the run builds it after opening the
    // template; a preview before it has narrowed the bases to the prototype.
    void DataSource()
    {
        DtmGnLibre->InicLog();
        gStRutaPlan = m_form->RecibeArchivo(QStringLiteral("VRCesapar.doc"));
        DtmNmTolva->ConexionWord(QStringLiteral("VRCesapar.doc"), QStringLiteral("fin de año"));
        gInMaxBases = 0;
        DtmNmTolva->CrearCombCorrespondencia();
    }

    static void CloseDocuments()
    {
        if (gVaWordApp)
            gVaWordApp->Quit();
        gVaWordApp.reset();
        gVaWordPlan = TWordDocument();
        gVaWordDoc = TWordDocument();
        gVaSeleccion.reset();
        gVaCombinar.reset();
        gVaCamposComb.reset();
        for (const QFileInfo& f : QDir(PersonalDocumentsFolder()).entryInfoList({QStringLiteral("*.docx")}, QDir::Files))
            QFile::remove(f.filePath());
    }

    int Rows() const { return DtmNmTolva->QryNmTolva->RecordCount(); }

    qint64 SavedBytes() const
    {
        qint64 bytes = 0;
        for (const QFileInfo& f : QDir(PersonalDocumentsFolder()).entryInfoList({QStringLiteral("Documento*.docx")}, QDir::Files))
            bytes += f.size();
        return bytes;
    }

private:
    void Login()
    {
        SDCOMConnection* connection = m_form->DCOMCnction;
        connection->SetConnected(true);
        Variant request(QVector<Variant>{QString(), QStringLiteral("ADMIN"), m_password, QStringLiteral("A"), 1,
                                         QStringLiteral("VNmTolva"), QString(), QStringLiteral("DCOM")});
        Variant reply, error;
        if (connection->AppServer()->Call(QStringLiteral("ProgramLogin"), {&request, &reply, &error}).toInt() == 1)
            throw Exception(VarToStr(error));
        gStUsuarioActivo = QStringLiteral("ADMIN");
    }

    void Fill()
    {
        m_form->CmbTipRepor->setCurrentIndex(2);
        m_form->CmbTipReporChange(m_form->CmbTipRepor);
        m_form->Edtfecpago->setText(QStringLiteral("31/12/2025"));
        m_form->Edtproto->setText(QStringLiteral("1"));
        m_form->EdtprotoExit(m_form->Edtproto);
        m_form->Edtnumreso->setText(QStringLiteral("1"));
        m_form->EdtFecreso->setText(QStringLiteral("15/01/2026"));
        m_form->EdtCiudad->setText(QStringLiteral("BOGOTA D.C."));
        m_form->EdtSeccional->setPlainText(QStringLiteral("Dirección Ejecutiva de Ostreval BOGOTA"));
        m_form->EdtIdentEmpl->setText(QStringLiteral("51789234"));
        m_form->EdtCodRespc->setText(QStringLiteral("79456123"));
        m_form->EdtNomEmpl->setText(QStringLiteral("MARTA LUCIA"));
        m_form->EdtApeEmpl->setText(QStringLiteral("ROJAS DIAZ"));
        m_form->EdtCargoR->setText(QStringLiteral("Director Unidad de Recursos Humanos"));
        m_form->EdtRealizo->setText(QStringLiteral("JPR"));
        m_form->DBQbe1->SetDataset(DtmNmTolva->QryNmTolva);
        m_form->DBQbe1->Vquery(QString());
        if (m_form->DBQbe1->Dataset()->IsEmpty())
            throw Exception(QStringLiteral("La selección del tipo 2 está vacía"));
    }

    QTemporaryDir m_home;
    QString m_password;
    TDtmGnLibre m_library;
    std::unique_ptr<TDtmNmTolva> m_data;
    std::unique_ptr<TFrmNmTolva> m_form;
};

void BM_YearEndMerge(benchmark::State& state)
{
    TRun run(int(state.range(0)));
    double peak = 0, showMs = 0;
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterLocalAppServer();
    return RunBenchmarks(argc, argv, "bench_year_end");
}
