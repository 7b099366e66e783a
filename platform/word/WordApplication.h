#pragma once
// The word processor as the module drives it: an application with its
// documents and selection. Nothing runs outside this process; documents are
// .docx packages read and written here, shown and printed through the
// commands of DocumentCommands.h.
#include "WordDocument.h"
#include "WordSelection.h"

#include <QString>
#include <memory>

struct AppState;

class TWordDocuments {
public:
    explicit TWordDocuments(std::shared_ptr<AppState> app);
    // A new document from a template (any OOXML word package, whatever its
    // name ends in). Raises EOleException with the module's message naming
    // the template when it is missing or not such a package. Here and in
    // Open, SaveAs and CreateDataSource a suite path ("C:\Varnel\...") names
    // the folder it maps to below the suite folder.
    TWordDocument Add(const QString& templatePath) const;
    TWordDocument Open(const QString& path) const;
    TWordDocument Item(int index) const;  // 1-based, in opening order
    int Count() const;

private:
    std::shared_ptr<AppState> m_app;
};

class TWordApplication {
public:
    TWordApplication();  // a new application, as each "Word.Application" creation gives

    TWordDocuments Documents() const;
    TWordDocument ActiveDocument() const;
    TWordSelection Selection() const;
    // Making it visible shows its open documents in the user's word processor
    // once control returns to the event loop (DocumentCommands.h).
    void Visible(bool visible) const;
    bool Visible() const;
    // Closes every document without saving; the handles become unusable.
    void Quit() const;

private:
    std::shared_ptr<AppState> m_app;
};
