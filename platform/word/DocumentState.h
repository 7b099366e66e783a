#pragma once
// What lies behind the automation handles: one application with its open
// documents, and per document its package, its body as a tree with direct
// access to the last paragraph, its variables and an index of its tables.
#include "DocxPackage.h"
#include "KeptText.h"

#include <QString>
#include <pugixml.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct AppState;
class MergeBody;

// A body-level table with its cells indexed, so that writing a cell or adding
// a row never walks the table. A long table grows in a side tree whose
// finished rows are kept as deflated XML text (a data source of thousands of
// rows would otherwise hold hundreds of megabytes of nodes); one processing
// instruction in the table marks where they go. Touching a kept row brings
// them all back into the table.
struct TableState {
    pugi::xml_node tbl;
    std::vector<std::vector<pugi::xml_node>> rows;  // w:tc nodes; empty for a kept row
    int keptFrom = 0, keptCount = 0;                 // rows held in `kept`
    KeptText kept;
    std::unique_ptr<pugi::xml_document> tail;        // the last rows of a long table
    pugi::xml_node mark;
    int serial = NextSerial();                       // names the mark

    pugi::xml_node Cell(int row, int column);  // 1-based; raises when absent
    const std::vector<pugi::xml_node>& Row(int row);  // 0-based
    int ColumnCount() const;
    int RowCount() const { return int(rows.size()); }
    void IndexRow(pugi::xml_node tr);
    // Where a new last row is appended: the table, or the side tree of a long one.
    pugi::xml_node RowParent();
    void KeepFinishedRows();
    void RestoreAll();
    // The text standing for the mark: the kept rows (when asked) and the side tree's rows.
    std::string MarkedRows(bool withKept) const;
    static const char* MarkName();
    static int NextSerial();
};

struct DocumentState {
    DocumentState() = default;
    DocumentState(const DocumentState&) = delete;
    DocumentState& operator=(const DocumentState&) = delete;
    ~DocumentState();  // a save still held aside goes with the document

    std::weak_ptr<AppState> app;
    QString name;        // "Documento1" until saved, then the file name
    QString fullName;    // the file, empty until saved
    bool closed = false;
    bool saved = false;
    bool shown = false;
    // A document made from a template and saved before anything is written
    // into it is only the template's copy: that save goes to a file aside
    // (`aside`), and the file under its name is written once the document is
    // saved again, shown, printed or closed with saving. Closed unsaved, it
    // leaves no such copy and any earlier file of that name as it was.
    bool untouched = false;
    QString aside;
    DocxPackage package;
    std::string mainPart;
    pugi::xml_document xml;
    pugi::xml_node body;
    std::vector<std::pair<QString, QString>> variables;
    std::vector<std::shared_ptr<TableState>> tables;
    bool wholeStorySelected = false;
    long long nextDrawingId = 1;

    // Mail merge of a main document.
    QString dataSource;
    int mainDocumentType = -1;
    int destination = 0;
    // Set on the document a merge produced: its body is written on save.
    std::shared_ptr<const MergeBody> merged;

    // Loads a package; returns null when the file is missing or no document.
    static std::shared_ptr<DocumentState> Load(const QString& path);
    // A new empty document: one empty paragraph, Letter paper.
    static std::shared_ptr<DocumentState> Blank();
    // Where a document given `name` is written: a bare name goes into the
    // user's documents folder as FileNameFor makes it; ".docx" is added
    // unless it ends in ".docx" or ".doc". A path is the caller's choice.
    static QString SavePathFor(const QString& name);
    // As SavePathFor, but a bare name never takes the place of a file
    // already there, nor of another document's pending save: it gets the
    // next free name, "NAME (2).docx", "NAME (3).docx"... `own` is the
    // document's present file, which it may keep.
    static QString NewSavePathFor(const QString& name, const QString& own);
    // A text as a file name that stays in its folder: separators and the
    // path steps "." and ".." become "_", so do control characters and
    // leading dots (no hidden file); an empty text gives "_".
    static QString FileNameFor(const QString& text);
    // Whether `path` names a visible file directly inside `folder`.
    static bool LiesIn(const QString& path, const QString& folder);
    // A path as the module may give it: the suite's Windows folders become
    // the folders they map to here.
    static QString LocalPath(const QString& path);

    void CheckOpen() const;
    void Release();  // frees the content of a closed document
    // Every change passes here: also refuses a merge result and marks the
    // document as written into.
    void CheckEditable();
    pugi::xml_node LastParagraph();
    // The paragraph the selection types into, replacing a fully selected story first.
    pugi::xml_node InsertionParagraph();
    pugi::xml_node SectionProps() const;
    int TextWidthTwips() const;
    // The first typed text replaces a fully selected body: everything goes
    // but the final paragraph (emptied) and the section properties.
    void ReplaceWholeStory();
    void ReindexTables();
    void RestoreTables();  // before work that walks the whole story
    std::shared_ptr<TableState> TableOf(pugi::xml_node tbl) const;
    void AddRelationshipNamespace();
    std::string MainRelsPart() const;
    std::vector<std::string> HeaderFooterParts() const;  // the main part's root declares r: and wp:
    std::string StylesPart() const;  // empty when the package has none

    // Serialises the document into a package file.
    void WriteTo(const QString& path) const;
    // SaveAs: under `path`, or aside of it while the document is untouched.
    void SaveTo(const QString& path);
    // Writes the file under the document's name and drops what was held aside.
    void Commit();
    void DiscardAside();
    QByteArray SettingsXml(const std::string& settingsPart) const;
};

struct AppState {
    std::vector<std::shared_ptr<DocumentState>> documents;
    std::weak_ptr<DocumentState> active;
    bool visible = false;
    bool quit = false;
    bool showQueued = false;
    int untitled = 0;

    void CheckRunning() const;
    std::shared_ptr<DocumentState> Attach(std::shared_ptr<DocumentState> doc);
    void Detach(const DocumentState* doc);
    // Shows the open documents once control is back in the event loop, so
    // that a document closed by the same handler is never shown.
    static void QueueShow(const std::shared_ptr<AppState>& app);
    void ShowOpenDocuments();
};

QString CollectionMemberMissing();  // Word's message for an index out of range

// Removes from `folder` the temporaries a killed run of a save left there:
// "NAME.docx.XXXXXX" (the package being written) and ".~NAME.docx.XXXXXX"
// (a document kept aside), untouched for a while. Returns how many went.
int RemoveStaleSaveTemporaries(const QString& folder);
