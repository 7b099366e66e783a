#pragma once
// One open document of an application.
#include "WordInlineShapes.h"
#include "WordMailMerge.h"
#include "WordRange.h"
#include "WordTables.h"
#include "WordVariables.h"

#include <QString>
#include <memory>

struct DocumentState;

class TWordDocument {
public:
    TWordDocument() = default;
    explicit TWordDocument(std::shared_ptr<DocumentState> doc) : m_doc(std::move(doc)) {}

    bool IsAssigned() const { return bool(m_doc); }
    QString Name() const;
    QString FullName() const;

    // Makes it the active document with its whole story selected.
    void Select() const;
    // Writes the document. A bare name goes into the user's documents folder
    // and never replaces a file there: taken, it becomes "NAME (2).docx",
    // "NAME (3).docx"... (a path with a folder is written as given); ".docx"
    // is added unless the name ends in ".docx" or ".doc". A document
    // made from a template and saved before anything is written into it is
    // held aside until it is saved again, shown, printed or closed with
    // saving; closed without, it leaves no file under the name.
    void SaveAs(const QString& fileName) const;
    void Save() const;
    void Close(bool saveChanges = false) const;
    bool Saved() const;
    void Saved(bool saved) const;

    TWordVariables Variables() const;
    TWordFields Fields() const;
    TWordParagraphs Paragraphs() const;
    TWordRange Range() const;
    TWordTables Tables() const;
    TWordInlineShapes InlineShapes() const;
    TWordMailMerge MailMerge() const;

    // Prints the whole document's content to the default printer (see
    // DocumentCommands.h). A document that has a file is written there
    // first. Printing to a file, page ranges and items other than the
    // content are refused.
    void PrintOut(bool background = true, bool append = false, int range = 0,
                  const QString& outputFileName = {}, const QString& from = {}, const QString& to = {},
                  int item = 0, int copies = 1, const QString& pages = {}) const;

    const std::shared_ptr<DocumentState>& State() const;

private:
    std::shared_ptr<DocumentState> m_doc;
};

// The bare file name a text gives a document (see SaveAs): a person's name
// from the database, say, made a name that cannot lead out of the folder.
QString DocumentFileName(const QString& text);
