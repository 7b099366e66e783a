/*
 * Builds a working session around the main form and drives it by calling its handlers directly.
 * The constructor works in a fixed order: environment variables, folders, database, data module,
 * form, login. A caller then uses EnterRun, Select and Preview in that order, since the query
 * reads what was entered and the preview works on the selection. The form and its module are
 * reached through global pointers, which the session sets and clears.
 */
#include "BenchSession.h"
#include "BenchDataset.h"

#include "DNmTolva.h"
#include "DbConnection.h"
#include "DemoDatabase.h"
#include "Forms.h"
#include "LocalAppServer.h"
#include "SClientDataSet.h"
#include "SDCOMConnection.h"
#include "SuitePaths.h"
#include "SysUtils.h"
#include "UNmTolva.h"
#include "VLDBQbe.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUrl>
#include <QUuid>

namespace {

// A fresh database named `name` on the server of `serverUri`; its URI.
QString CreatePgDatabase(const QString& serverUri, const QString& name)
{
    std::unique_ptr<TDbConnection> admin = TDbConnection::Open(serverUri);
    // FORCE ends connections still open to a database of that name, which would otherwise make the
    // drop fail.
    admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    admin->Execute(QStringLiteral("CREATE DATABASE %1").arg(name));
    QUrl url(serverUri);
    // Only the path changes, so the new URI keeps the server, user and options of the given one.
    url.setPath(QLatin1Char('/') + name);
    return url.toString();
}

} // namespace

TBenchSession::TBenchSession(int employees, TBenchEngine engine)
    : m_password(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    const QString root = m_home.path();
    const QString templates = QDir(QCoreApplication::applicationDirPath() + "/../templates").absolutePath();
    // Set before the paths below are asked for, so that they fall inside the temporary folder. The
    // variables hold for the whole process, and a later session replaces them.
    qputenv("VARNEL_HOME", (root + "/Varnel").toUtf8());
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + "/.config").toUtf8());
    qputenv("VNM_DEMO_PASSWORD", m_password.toUtf8());
    qputenv("VNM_TEMPLATES_DIR", templates.toUtf8());
    qputenv("VNM_OPEN_COMMAND", "true {file}");
    qputenv("VNM_PDF_COMMAND", "true {file} {outdir}");
    qputenv("VNM_PRINT_COMMAND", "true {file}");
    qputenv("VNM_MESSAGEBOX_LOG", (root + "/mensajes.jsonl").toUtf8());
    QDir().mkpath(QFileInfo(EmbeddedDatabasePath()).absolutePath());
    QDir().mkpath(MapSuitePath(QStringLiteral("C:\\Varnel\\Nubo\\nm\\wrk")));
    m_database = EmbeddedDatabasePath();
    if (engine == TBenchEngine::PostgreSQL) {
        m_pgServer = qEnvironmentVariable("VNM_PG_URI");
        if (m_pgServer.isEmpty())
            throw Exception(QStringLiteral("VNM_PG_URI no está definida"));
        // The process id keeps benchmarks running at the same time apart: process 4242 with 10000
        // employees uses vnm_bench_4242_10000.
        m_pgName = QStringLiteral("vnm_bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(employees);
        m_database = CreatePgDatabase(m_pgServer, m_pgName);
    }
    {
        // The block closes this connection before the form makes its own. The demo data comes
        // first, because the generated employees build on it.
        std::unique_ptr<TDbConnection> db = TDbConnection::Open(m_database);
        CreateDemoDatabase(*db, m_password, templates);
        AddBenchEmployees(*db, employees);
    }
    Application->SetTag(1);
    DtmGnLibre = &m_library;
    gInTipReso = 0;
    m_data = std::make_unique<TDtmNmTolva>();
    // The global is set before the form is made, so that the form's code can already reach the
    // data module.
    DtmNmTolva = m_data.get();
    m_form = std::make_unique<TFrmNmTolva>();
    FrmNmTolva = m_form.get();
    Login();
}

TBenchSession::~TBenchSession()
{
    // Takes things down in the reverse order of the constructor: documents, form, data module,
    // library. Each global is cleared before its object goes, so none is left pointing at a
    // destroyed one.
    CloseDocuments();
    FrmNmTolva = nullptr;
    m_form.reset();
    DtmNmTolva = nullptr;
    m_data.reset();
    DtmGnLibre = nullptr;
    // Comes after the form and the data module are gone. The name is empty on SQLite, whose file
    // disappears with the temporary folder.
    if (!m_pgName.isEmpty())
        TDbConnection::Open(m_pgServer)->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgName));
}

void TBenchSession::Login()
{
    SDCOMConnection* connection = m_form->DCOMCnction;
    if (!m_pgName.isEmpty()) {
        QUrl desk(m_database);
        desk.setUserName(QString());  // as a desk logs in: ADMIN's own role, not the administrator
        connection->ComputerName = desk.toString();
    }
    connection->SetConnected(true);
    // The password is the one the demo database was created with.
    Variant request(QVector<Variant>{QString(), QStringLiteral("ADMIN"), m_password, QStringLiteral("A"), 1,
                                     QStringLiteral("VNmTolva"), QString(), QStringLiteral("DCOM")});
    Variant reply, error;
    // A result of 1 means the login was refused, and the reason is then in error.
    if (connection->AppServer()->Call(QStringLiteral("ProgramLogin"), {&request, &reply, &error}).toInt() == 1)
        throw Exception(VarToStr(error));
    gStUsuarioActivo = QStringLiteral("ADMIN");
}

void TBenchSession::EnterRun(int index)
{
    m_form->CmbTipRepor->setCurrentIndex(index);
    // Called by hand because the combo box signals no change when the index is already the current
    // one. The fields are filled afterwards, so that these values stand whatever the handler does
    // to them.
    m_form->CmbTipReporChange(m_form->CmbTipRepor);
    m_form->Edtfecpago->setText(QStringLiteral("31/12/2025"));
    m_form->Edtproto->setText(QStringLiteral("1"));
    m_form->EdtCiudad->setText(QStringLiteral("BOGOTA D.C."));
    m_form->EdtSeccional->setPlainText(QStringLiteral("Dirección Ejecutiva de Ostreval BOGOTA"));
    m_form->EdtIdentEmpl->setText(QStringLiteral("51789234"));
    m_form->EdtCodRespc->setText(QStringLiteral("79456123"));
}

// The form's creation ties the button to the selection; the form is never shown here.
void TBenchSession::Select()
{
    m_form->DBQbe1->SetDataset(DtmNmTolva->QryNmTolva);
    m_form->DBQbe1->Vquery(QString());
    // An empty selection stops the benchmark here, as a run over no rows would give a time that
    // means nothing.
    if (m_form->DBQbe1->Dataset()->IsEmpty())
        throw Exception(QStringLiteral("La selección del tipo %1 está vacía").arg(m_form->CmbTipRepor->currentIndex()));
}

void TBenchSession::Preview()
{
    m_form->BitBtnPreliminClick(nullptr);
    // Runs the work the handler left in the event queue, so a caller that times Preview measures
    // that too.
    QCoreApplication::processEvents();
}

// Works on globals, not on the session, which is why it is static and can be called between timed
// runs as well as from the destructor.
void TBenchSession::CloseDocuments()
{
    gVaWordApp.reset();
    gVaWordPlan = TWordDocument();
    gVaWordDoc = TWordDocument();
    gVaSeleccion.reset();
    gVaCombinar.reset();
    gVaCamposComb.reset();
}

qint64 TBenchSession::SavedBytes(const QString& pattern)
{
    qint64 bytes = 0;
    // Looks at files directly in the folder, not in subfolders; with no match the sum is 0.
    for (const QFileInfo& f : QDir(PersonalDocumentsFolder()).entryInfoList({pattern}, QDir::Files))
        bytes += f.size();
    return bytes;
}

void TBenchSession::RemoveSavedDocuments()
{
    // Removes .docx files alone; other formats a run may have saved there stay and still count in
    // SavedBytes if the pattern matches them.
    for (const QFileInfo& f : QDir(PersonalDocumentsFolder()).entryInfoList({QStringLiteral("*.docx")}, QDir::Files))
        QFile::remove(f.filePath());
}
