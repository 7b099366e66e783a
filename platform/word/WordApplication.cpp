/*
 * Creates, opens, looks up and closes documents on one shared AppState. The handle classes hold
 * just a shared pointer, so copies of a handle act on the same application. Add and Open load a
 * DocumentState, set its name and its link back to the application, and wrap what Attach returns.
 * Quit ends all documents at once and raises the quit flag.
 */
#include "WordApplication.h"

#include "DocumentState.h"
#include "SuitePaths.h"
#include "WordError.h"

#include <QFileInfo>

TWordDocuments::TWordDocuments(std::shared_ptr<AppState> app) : m_app(std::move(app))
{
}

TWordDocument TWordDocuments::Add(const QString& templatePath) const
{
    m_app->CheckRunning();
    std::shared_ptr<DocumentState> doc = DocumentState::Load(DocumentState::LocalPath(templatePath));
    if (!doc)
        throw EOleException(QStringLiteral("No se Cargo el Archivo de Word ") + QFileInfo(templatePath).fileName()
                            + QStringLiteral("Verifique que la plantilla este en la ruta ")
                            + MapSuitePath(QStringLiteral("C:\\Varnel\\Nubo\\nm\\wrk")));
    doc->app = m_app;
    // The counter is shared with mail merge results and goes up only after a successful load, so a
    // missing template uses up no number. fullName stays empty, which marks a document without a
    // file.
    doc->name = QStringLiteral("Documento%1").arg(++m_app->untitled);
    doc->untouched = true;
    return TWordDocument(m_app->Attach(doc));
}

TWordDocument TWordDocuments::Open(const QString& windowsOrLocalPath) const
{
    m_app->CheckRunning();
    const QString path = DocumentState::LocalPath(windowsOrLocalPath);
    std::shared_ptr<DocumentState> doc = DocumentState::Load(path);
    if (!doc)
        throw EOleException(QStringLiteral("No se pudo abrir el documento %1").arg(path));
    doc->app = m_app;
    doc->fullName = QFileInfo(path).absoluteFilePath();
    doc->name = QFileInfo(path).fileName();
    doc->saved = true;
    return TWordDocument(m_app->Attach(doc));
}

TWordDocument TWordDocuments::Item(int index) const
{
    m_app->CheckRunning();
    // With three documents, 1 to 3 pass and 3 reads documents[2]; 0 and 4 raise.
    if (index < 1 || index > int(m_app->documents.size()))
        throw EOleException(CollectionMemberMissing());
    return TWordDocument(m_app->documents[size_t(index - 1)]);
}

int TWordDocuments::Count() const
{
    return int(m_app->documents.size());
}

TWordApplication::TWordApplication() : m_app(std::make_shared<AppState>())
{
}

TWordDocuments TWordApplication::Documents() const
{
    return TWordDocuments(m_app);
}

TWordDocument TWordApplication::ActiveDocument() const
{
    m_app->CheckRunning();
    // The application holds its active document weakly, so lock() gives null when that document is
    // gone or none was chosen.
    auto doc = m_app->active.lock();
    if (!doc)
        throw EOleException(QStringLiteral("Este comando no está disponible porque no hay ningún documento abierto."));
    return TWordDocument(doc);
}

TWordSelection TWordApplication::Selection() const
{
    return TWordSelection(ActiveDocument().State());
}

void TWordApplication::Visible(bool visible) const
{
    m_app->CheckRunning();
    m_app->visible = visible;
    if (visible)
        AppState::QueueShow(m_app);
}

bool TWordApplication::Visible() const
{
    return m_app->visible;
}

void TWordApplication::Quit() const
{
    // Handles elsewhere can keep a DocumentState alive after the list is cleared, so each one is
    // marked closed and released here instead of waiting for its destructor.
    for (const auto& doc : m_app->documents) {
        doc->closed = true;
        doc->DiscardAside();
        doc->Release();
    }
    m_app->documents.clear();
    m_app->active.reset();
    m_app->quit = true;
}
