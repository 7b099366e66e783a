// One definitive resolution and its certificate on the 10,000-employee data
// set, from the main form's preview handler to the two saved .docx files:
// the templates fetched from the server's store, both documents filled and
// saved. Showing opens nothing. The selection of the type is loaded before
// the timing starts, as the user has it on screen when clicking.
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
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

namespace {

constexpr int kEmployees = 10000;

// The suite folder with the data set and the build's templates, the form
// logged in as ADMIN, and the type's selection loaded.
class TRun {
public:
    TRun() : m_password(QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        const QString root = m_home.path();
        const QString templates = QDir(QCoreApplication::applicationDirPath() + "/../templates").absolutePath();
        qputenv("VARNEL_HOME", (root + "/Varnel").toUtf8());
        qputenv("HOME", root.toUtf8());
        qputenv("XDG_CONFIG_HOME", (root + "/.config").toUtf8());
        qputenv("VNM_DEMO_PASSWORD", m_password.toUtf8());
        qputenv("VNM_TEMPLATES_DIR", templates.toUtf8());
        qputenv("VNM_OPEN_COMMAND", "true {file}");
        qputenv("VNM_PDF_COMMAND", "true {file} {outdir}");
        qputenv("VNM_PRINT_COMMAND", "true {file}");
        QDir().mkpath(QFileInfo(EmbeddedDatabasePath()).absolutePath());
        {
            std::unique_ptr<TDbConnection> db = TDbConnection::OpenSQLite(EmbeddedDatabasePath());
            CreateDemoDatabase(*db, m_password, templates);
            AddBenchEmployees(*db, kEmployees);
        }
        Application->SetTag(1);
        DtmGnLibre = &m_library;
        gInTipReso = 0;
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

    // The documents are written as they are shown, from the event loop.
    void Preview()
    {
        m_form->BitBtnPreliminClick(nullptr);
        QCoreApplication::processEvents();
    }

    // The documents the preview left open for the user.
    static void CloseDocuments()
    {
        gVaWordApp.reset();
        gVaWordPlan = TWordDocument();
        gVaWordDoc = TWordDocument();
        gVaSeleccion.reset();
        gVaCombinar.reset();
    }

    qint64 SavedBytes() const
    {
        qint64 bytes = 0;
        for (const QFileInfo& f : QDir(PersonalDocumentsFolder()).entryInfoList({QStringLiteral("*.docx")}, QDir::Files))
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
        m_form->CmbTipRepor->setCurrentIndex(0);
        m_form->CmbTipReporChange(m_form->CmbTipRepor);
        m_form->Edtfecpago->setText(QStringLiteral("31/12/2025"));
        m_form->Edtproto->setText(QStringLiteral("1"));
        // What the start-up would bring from the user's unit.
        m_form->EdtCiudad->setText(QStringLiteral("BOGOTA D.C."));
        m_form->EdtSeccional->setPlainText(QStringLiteral("Dirección Ejecutiva de Ostreval BOGOTA"));
        m_form->MemExp->setPlainText(QStringLiteral("el Jefe de la Sección de Prestaciones Sociales"));
        m_form->MemAcuerdo->setPlainText(QStringLiteral("PSAA16-10504 de 2016"));
        m_form->EdtIdentEmpl->setText(QStringLiteral("51789234"));
        m_form->EdtCodRespc->setText(QStringLiteral("79456123"));
        // The form's creation ties the button to the selection; the form is never shown here.
        m_form->DBQbe1->SetDataset(DtmNmTolva->QryNmTolva);
        m_form->DBQbe1->Vquery(QString());
        if (m_form->DBQbe1->Dataset()->IsEmpty())
            throw Exception(QStringLiteral("La selección del tipo 0 está vacía"));
    }

    QTemporaryDir m_home;
    QString m_password;
    TDtmGnLibre m_library;
    std::unique_ptr<TDtmNmTolva> m_data;
    std::unique_ptr<TFrmNmTolva> m_form;
};

void BM_ResolucionDefinitiva(benchmark::State& state)
{
    TRun run;
    double peak = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        run.Preview();
        peak = std::max(peak, PeakMemoryMiB());
        state.PauseTiming();
        TRun::CloseDocuments();
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = peak;
    state.counters["docx_kB"] = double(run.SavedBytes()) / 1024.0;
}

BENCHMARK(BM_ResolucionDefinitiva)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterLocalAppServer();
    return RunBenchmarks(argc, argv, "bench_definitiva");
}
