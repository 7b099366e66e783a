/*
 * Implements a document handle whose state is shared: copies of a handle point to the same
 * DocumentState, so a save or close through one shows in the others. Apart from State, the methods
 * pass through Checked before touching that state. Methods that write the file update the name,
 * path and saved flag only after the write has returned, so an exception leaves them as they were.
 */
#include "WordDocument.h"

#include "DocumentCommands.h"
#include "DocumentState.h"
#include "WordError.h"

#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The reference stays valid while the handle keeps its pointer, so callers need not copy the
// shared pointer.
DocumentState& Checked(const std::shared_ptr<DocumentState>& doc)
{
    if (!doc)
        throw EOleException(QStringLiteral("No hay ningún documento asignado."));
    doc->CheckOpen();
    return *doc;
}

}  // namespace

QString TWordDocument::Name() const
{
    return Checked(m_doc).name;
}

// A document without a file yet has no path, so its plain name is given.
QString TWordDocument::FullName() const
{
    DocumentState& d = Checked(m_doc);
    return d.fullName.isEmpty() ? d.name : d.fullName;
}

void TWordDocument::Select() const
{
    DocumentState& d = Checked(m_doc);
    // A merged document becomes the active one but gets no whole-story selection.
    d.wholeStorySelected = !d.merged;
    if (auto app = d.app.lock())
        app->active = m_doc;
}

void TWordDocument::SaveAs(const QString& fileName) const
{
    DocumentState& d = Checked(m_doc);
    // The current path goes along with the requested name, so the new path can depend on where the
    // document is now.
    const QString path = DocumentState::NewSavePathFor(fileName, d.fullName);
    d.SaveTo(path);
    d.fullName = path;
    d.name = QFileInfo(path).fileName();
    d.saved = true;
}

void TWordDocument::Save() const
{
    DocumentState& d = Checked(m_doc);
    // Always under the name, also for a document not yet written into.
    const QString path = d.fullName.isEmpty() ? DocumentState::NewSavePathFor(d.name, QString()) : d.fullName;
    // The copy held aside is dropped only once the write has succeeded; if it raises, that copy is
    // still there.
    d.WriteTo(path);
    d.DiscardAside();
    d.fullName = path;
    d.name = QFileInfo(path).fileName();
    d.saved = true;
}

void TWordDocument::Close(bool saveChanges) const
{
    // Saving comes first, while the document still counts as open, and an exception from it leaves
    // the document open and attached. The state outlives Detach because this handle still holds
    // it. The application is held weakly and may already be gone.
    DocumentState& d = Checked(m_doc);
    if (saveChanges)
        Save();
    d.closed = true;
    d.DiscardAside();
    d.Release();
    if (auto app = d.app.lock())
        app->Detach(&d);
}

bool TWordDocument::Saved() const
{
    return Checked(m_doc).saved;
}

// Sets the flag alone; nothing is written.
void TWordDocument::Saved(bool saved) const
{
    Checked(m_doc).saved = saved;
}

TWordVariables TWordDocument::Variables() const
{
    Checked(m_doc);
    return TWordVariables(m_doc);
}

TWordFields TWordDocument::Fields() const
{
    Checked(m_doc);
    return TWordFields(m_doc);
}

TWordParagraphs TWordDocument::Paragraphs() const
{
    return Range().Paragraphs();
}

// Asks for more than the other accessors: the document must also be editable. Paragraphs goes
// through here and so has the same condition.
TWordRange TWordDocument::Range() const
{
    Checked(m_doc).CheckEditable();
    return TWordRange(m_doc, TWordRange::Kind::Story);
}

TWordTables TWordDocument::Tables() const
{
    Checked(m_doc);
    return TWordTables(m_doc);
}

TWordInlineShapes TWordDocument::InlineShapes() const
{
    Checked(m_doc);
    return TWordInlineShapes(m_doc);
}

TWordMailMerge TWordDocument::MailMerge() const
{
    Checked(m_doc);
    return TWordMailMerge(m_doc);
}

void TWordDocument::PrintOut(bool, bool, int range, const QString& outputFileName, const QString& from,
                             const QString& to, int item, int copies, const QString& pages) const
{
    // The two unnamed flags have no effect. Anything that would narrow the printout or send it to
    // a file raises before a file is written. A copy count below 1 prints one copy.
    DocumentState& d = Checked(m_doc);
    if (range != 0 || item != 0 || !outputFileName.isEmpty() || !from.isEmpty() || !to.isEmpty() || !pages.isEmpty())
        throw EOleException(QStringLiteral("Sólo se imprime el documento completo en la impresora predeterminada."));
    // The live document goes to the printer as it stands. One that has a file
    // writes it there first (a copy held aside takes its name now), so the file
    // holds what was printed, also when the printer then fails; one without a
    // file is printed from a temporary copy.
    if (!d.fullName.isEmpty()) {
        if (!d.aside.isEmpty())
            d.Commit();
        else
            d.WriteTo(d.fullName);
        d.saved = true;
        PrintDocumentFile(d.fullName, std::max(1, copies));
        return;
    }
    // The folder and the copy in it are deleted when `work` goes out of scope, also on an
    // exception. The path and saved flag are not set here, since the document still has no file of
    // its own.
    QTemporaryDir work;
    if (!work.isValid())
        throw EOleException(QStringLiteral("No se pudo crear la carpeta temporal de impresión"));
    // Only the last part of the save path is used, so the copy lands inside the temporary folder
    // under the document's file name.
    const QString file = work.filePath(QFileInfo(DocumentState::SavePathFor(d.name)).fileName());
    d.WriteTo(file);
    PrintDocumentFile(file, std::max(1, copies), false);
}

QString DocumentFileName(const QString& text)
{
    return DocumentState::FileNameFor(text);
}

// Does no check: the pointer may be null or lead to a closed document, so the caller has to test
// it.
const std::shared_ptr<DocumentState>& TWordDocument::State() const
{
    return m_doc;
}
