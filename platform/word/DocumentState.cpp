/*
 * Keeps Word documents in memory as a package plus the parsed tree of the main part, and writes
 * them out again. Load or Blank makes a DocumentState; edits change its tree, while TableState
 * moves the finished rows of long tables out of the tree into text. WriteTo joins both again,
 * putting the rows where a mark stands in the tree. SaveTo writes an untouched document to a
 * hidden file beside its target, and Commit writes the file at fullName. AppState lists the open
 * documents and shows them, from the event loop when there is one.
 */
#include "DocumentState.h"

#include "DocumentCommands.h"
#include "FileWriting.h"
#include "MergeBody.h"
#include "SuitePaths.h"
#include "WordError.h"
#include "WordXml.h"

#include <QCoreApplication>
#include <cstdint>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QRegularExpression>
#include <QSet>
#include <QtDebug>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

constexpr const char* kOfficeDocumentRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr const char* kSettingsRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
constexpr const char* kSettingsType = "application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml";
constexpr const char* kDocumentType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
constexpr const char* kTemplateType = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
constexpr int kDefaultTextWidth = 8838;  // Letter paper with 3 cm margins, Word's Spanish default

// Settings children that the schema puts after w:docVars.
const char* const kAfterDocVars[] = {
    "w:rsids", "m:mathPr", "w:attachedSchema", "w:themeFontLang", "w:clrSchemeMapping",
    "w:doNotIncludeSubdocsInStats", "w:doNotAutoCompressPictures", "w:forceUpgrade", "w:captions",
    "w:readModeInkLockDown", "w:smartTagType", "sl:schemaLibrary", "w:shapeDefaults",
    "w:doNotEmbedSmartTags", "w:decimalSymbol", "w:listSeparator"};

// Tells SettingsXml where to stop: w:docVars goes before the first child for which this is true. A
// w: name missing from the list counts as earlier, so w:zoom is passed over and w:rsids stops the
// search.
bool ComesAfterDocVars(const char* name)
{
    if (std::strncmp(name, "w:", 2) != 0 && std::strncmp(name, "m:", 2) != 0 && std::strncmp(name, "sl:", 3) != 0)
        return true;  // extension elements close the block
    return std::any_of(std::begin(kAfterDocVars), std::end(kAfterDocVars),
                       [name](const char* n) { return std::strcmp(n, name) == 0; });
}

// The relationships of word/document.xml are in word/_rels/document.xml.rels; those of a part
// without a folder are in _rels/ at the root.
std::string RelsPartOf(const std::string& part)
{
    const size_t slash = part.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

// Keeps the final slash, so that cutting its length off word/settings.xml leaves settings.xml, the
// target relative to the main part.
std::string FolderOf(const std::string& part)
{
    const size_t slash = part.find_last_of('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

const char* const kBlankTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "</Types>";
const char* const kBlankRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
    "</Relationships>";
// The text width is 12240 - 1701 - 1701 = 8838 twips, equal to kDefaultTextWidth.
const char* const kBlankDocument =
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:body><w:p/><w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
    "<w:pgMar w:top=\"1417\" w:right=\"1701\" w:bottom=\"1417\" w:left=\"1701\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>"
    "</w:sectPr></w:body></w:document>";

QString UntitledPath(const QString& name)
{
    return DocumentState::NewSavePathFor(name, QString());
}

// The names the documents of this or another desk hold in `folder` while
// their saves wait aside (".~NAME.docx.XXXXXX").
QSet<QString> NamesHeldAside(const QString& folder)
{
    QSet<QString> held;
    // Hidden is needed because the names begin with a dot. Two characters go from the front and
    // seven from the end: ".~Acta.docx.a1B2c3" holds "Acta.docx".
    for (const QString& f : QDir(folder).entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden))
        if (f.size() > 2 + 7)
            held.insert(f.mid(2, f.size() - 2 - 7));
    return held;
}

// A file there (a dangling link too), or a name held aside.
bool NameTaken(const QString& path, const QSet<QString>& heldAside)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink() || heldAside.contains(info.fileName());
}

}  // namespace

QString CollectionMemberMissing()
{
    return QStringLiteral("El miembro solicitado de la colección no existe.");
}

// ---- TableState

namespace {

constexpr int kLongTable = 64;     // rows from which a table grows in a side tree
constexpr int kLiveRowsAtEnd = 8;  // rows of the side tree that stay trees

}  // namespace

// Names the processing instruction that stands in a table for the rows kept outside it, as in
// <?vnm-rows 5?>. WriteTo looks for this text in the saved tree.
const char* TableState::MarkName()
{
    return "vnm-rows";
}

int TableState::NextSerial()
{
    static int serial = 0;
    return ++serial;
}

// Rows must be indexed in document order, since each goes to the end. A cell spanning several
// columns is one w:tc and so one entry. The entries are handles into the tree and die with their
// nodes.
void TableState::IndexRow(pugi::xml_node tr)
{
    std::vector<pugi::xml_node> cells;
    for (pugi::xml_node tc = tr.child("w:tc"); tc; tc = tc.next_sibling("w:tc"))
        cells.push_back(tc);
    rows.push_back(std::move(cells));
}

// Takes an index from 0 that the caller has checked. The cells of kept rows are gone from the
// tree, so asking for one brings all of them back first: with keptFrom 64 and keptCount 100, that
// is any row from 64 to 163.
const std::vector<pugi::xml_node>& TableState::Row(int row)
{
    if (row >= keptFrom && row < keptFrom + keptCount)
        RestoreAll();
    return rows[size_t(row)];
}

pugi::xml_node TableState::Cell(int row, int column)
{
    // Rows and columns count from 1 here. The row is checked before Row is called, because Row
    // indexes without a check.
    if (row < 1 || row > int(rows.size()))
        throw EOleException(CollectionMemberMissing());
    const std::vector<pugi::xml_node>& cells = Row(row - 1);
    if (column < 1 || column > int(cells.size()))
        throw EOleException(CollectionMemberMissing());
    return cells[size_t(column - 1)];
}

int TableState::ColumnCount() const
{
    int n = 0;
    for (pugi::xml_node g = tbl.child("w:tblGrid").child("w:gridCol"); g; g = g.next_sibling("w:gridCol"))
        ++n;
    return n;
}

// Gives the node to which the next row is to be appended. From 64 rows on that is a side tree, so
// the main tree stops growing; the mark goes to the end of the table, after the rows already
// there, and fixes the place of the later ones.
pugi::xml_node TableState::RowParent()
{
    if (!tail && int(rows.size()) >= kLongTable) {
        tail = std::make_unique<pugi::xml_document>();
        tail->append_child("w:tbl");
        mark = tbl.append_child(pugi::node_pi);
        mark.set_name(MarkName());
        mark.set_value(std::to_string(serial).c_str());
        keptFrom = int(rows.size());
        keptCount = 0;
    }
    return tail ? tail->first_child() : tbl;
}

// With keptFrom 64 and nothing kept, 72 rows leave 8 live and nothing happens; at 73 rows the one
// at index 64 is turned into text.
void TableState::KeepFinishedRows()
{
    if (!tail)
        return;
    while (int(rows.size()) - (keptFrom + keptCount) > kLiveRowsAtEnd) {
        std::vector<pugi::xml_node>& cells = rows[size_t(keptFrom + keptCount)];
        // The row is reached through its first cell, so a row needs at least one cell by the time
        // it leaves the live end.
        pugi::xml_node tr = cells.front().parent();
        wordxml::AppendNodeXml(kept.Open(), tr);  // once per row, straight into the kept text
        kept.Seal();
        tr.parent().remove_child(tr);
        // The swap gives back the memory of the handles, while the empty entry stays so that the
        // indexes of later rows do not move.
        std::vector<pugi::xml_node>().swap(cells);
        ++keptCount;
    }
}

// Kept rows are older than the live ones and come first. WriteTo passes false because it streams
// the kept pieces by itself.
std::string TableState::MarkedRows(bool withKept) const
{
    std::string text = withKept ? kept.All() : std::string();
    if (tail)
        for (pugi::xml_node tr = tail->first_child().first_child(); tr; tr = tr.next_sibling())
            wordxml::AppendNodeXml(text, tr);
    return text;
}

void TableState::RestoreAll()
{
    if (!tail)
        return;
    pugi::xml_document holder;
    // The rows have no common parent as text; the added w:tbl gives the parser a single root.
    wordxml::ParseXml(QByteArray::fromStdString("<w:tbl>" + MarkedRows(true) + "</w:tbl>"), holder);
    int row = keptFrom;
    for (pugi::xml_node tr = holder.first_child().first_child(); tr; tr = tr.next_sibling(), ++row) {
        // Inserting before the mark keeps the order of the rows and puts them after those that
        // never left the table.
        pugi::xml_node copy = tbl.insert_copy_before(tr, mark);
        // The live rows are copied as well, so their old handles, which point into the side tree,
        // must go before that tree is freed.
        rows[size_t(row)].clear();
        for (pugi::xml_node tc = copy.child("w:tc"); tc; tc = tc.next_sibling("w:tc"))
            rows[size_t(row)].push_back(tc);
    }
    tbl.remove_child(mark);
    mark = pugi::xml_node();
    tail.reset();
    kept.Clear();
    // With no row counted as kept, Row does not come back here; the next RowParent on a long table
    // starts a new side tree and mark.
    keptCount = 0;
}

// ---- DocumentState

std::shared_ptr<DocumentState> DocumentState::Load(const QString& path)
{
    // Null means that the file cannot be used: an unreadable package, no main part, broken XML or
    // no w:body. Missing or broken settings are no obstacle and just leave the variables empty.
    auto doc = std::make_shared<DocumentState>();
    if (!doc->package.Read(path))
        return nullptr;
    // The main part is found through the package's relationships, since its name need not be
    // word/document.xml.
    doc->mainPart = doc->package.RelationshipTarget("_rels/.rels", kOfficeDocumentRel, "");
    if (doc->mainPart.empty() || !doc->package.Has(doc->mainPart))
        return nullptr;
    if (!wordxml::ParseXml(doc->package.Part(doc->mainPart), doc->xml))
        return nullptr;
    doc->body = doc->xml.child("w:document").child("w:body");
    if (!doc->body)
        return nullptr;
    const std::string settingsPart = doc->package.RelationshipTarget(RelsPartOf(doc->mainPart), kSettingsRel, FolderOf(doc->mainPart));
    pugi::xml_document settings;
    if (!settingsPart.empty() && wordxml::ParseXml(doc->package.Part(settingsPart), settings)) {
        for (pugi::xml_node v : settings.child("w:settings").child("w:docVars").children("w:docVar"))
            doc->variables.emplace_back(QString::fromUtf8(v.attribute("w:name").value()),
                                        QString::fromUtf8(v.attribute("w:val").value()));
    }
    // New drawings get ids above those in the body: 3 and 7 make the next one 8.
    for (pugi::xpath_node n : doc->body.select_nodes(".//wp:docPr"))
        doc->nextDrawingId = std::max(doc->nextDrawingId, wordxml::NumberIn(n.node().attribute("id"), 0, UINT32_MAX, 0) + 1);
    doc->ReindexTables();
    return doc;
}

std::shared_ptr<DocumentState> DocumentState::Blank()
{
    auto doc = std::make_shared<DocumentState>();
    // No settings part is made here; WriteTo adds one. The body has no table, so there is nothing
    // to index.
    doc->package.SetPart("[Content_Types].xml", kBlankTypes);
    doc->package.SetPart("_rels/.rels", kBlankRels);
    doc->mainPart = "word/document.xml";
    doc->xml.load_string(kBlankDocument);
    doc->body = doc->xml.child("w:document").child("w:body");
    return doc;
}

QString DocumentState::LocalPath(const QString& path)
{
    // Only a drive letter with a slash after the colon is mapped; C:acta.docx and plain names pass
    // unchanged.
    static const QRegularExpression windows(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    return windows.match(path).hasMatch() ? MapSuitePath(path) : path;
}

QString DocumentState::FileNameFor(const QString& text)
{
    QString name = text;
    // Makes one file name of any text: "Paz/Ana" becomes "Paz_Ana", "../a" becomes "_a" and an
    // empty text "_".
    for (QChar& ch : name)
        if (ch.category() == QChar::Other_Control)
            ch = QLatin1Char('_');
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    QStringList parts = name.split(separators);
    for (QString& part : parts)
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            part = QStringLiteral("_");
    name = parts.join(QLatin1Char('_'));
    // A leading dot would hide the file and make LiesIn refuse it, so ".perfil" becomes "_perfil".
    for (qsizetype i = 0; i < name.size() && name[i] == QLatin1Char('.'); ++i)
        name[i] = QLatin1Char('_');
    return name.isEmpty() ? QStringLiteral("_") : name;
}

bool DocumentState::LiesIn(const QString& path, const QString& folder)
{
    // Compares cleaned path texts, so ".." is resolved but links are not followed. Only a direct
    // child passes: /d/sub/a.docx does not lie in /d.
    const QFileInfo file(QDir::cleanPath(path));
    return QDir::cleanPath(file.absolutePath()) == QDir::cleanPath(QDir(folder).absolutePath())
        && !file.fileName().isEmpty() && !file.fileName().startsWith(QLatin1Char('.'));
}

QString DocumentState::SavePathFor(const QString& name)
{
    QString path = LocalPath(name);
    if (!QDir::isAbsolutePath(path)) {
        // A bare name, from people's names say, is a name and nothing else.
        const QString folder = PersonalDocumentsFolder();
        // Word's default folder always exists; here it may still have to be made.
        QDir().mkpath(folder);
        path = folder + QLatin1Char('/') + FileNameFor(path);
        if (!LiesIn(path, folder))
            throw EOleException(QStringLiteral("El nombre del documento %1 no queda en la carpeta de documentos %2")
                                    .arg(name, QDir::toNativeSeparators(folder)));
    }
    // Any other ending is taken as part of the name: "Informe 3.5" becomes "Informe 3.5.docx".
    if (!path.endsWith(QStringLiteral(".docx"), Qt::CaseInsensitive) && !path.endsWith(QStringLiteral(".doc"), Qt::CaseInsensitive))
        path += QStringLiteral(".docx");
    return path;
}

QString DocumentState::NewSavePathFor(const QString& name, const QString& own)
{
    const QString path = SavePathFor(name);
    // An absolute path is the caller's explicit choice and is returned even when a file is already
    // there.
    if (QDir::isAbsolutePath(LocalPath(name)))
        return path;
    // SavePathFor has made sure of an extension, so the last dot is the one before it and the
    // number goes in front.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QSet<QString> heldAside = NamesHeldAside(QFileInfo(path).absolutePath());
    QString free = path;
    // When Acta.docx is taken, "Acta (2).docx" is tried, then "Acta (3).docx". The document's own
    // path ends the search although its file exists, so saving again does not rename it.
    for (int n = 2; free != own && NameTaken(free, heldAside); ++n)
        free = path.left(dot) + QStringLiteral(" (%1)").arg(n) + path.mid(dot);
    return free;
}

void DocumentState::CheckOpen() const
{
    if (closed)
        throw EOleException(QStringLiteral("El objeto se ha eliminado: el documento %1 está cerrado.").arg(name));
}

void DocumentState::Release()
{
    // The states are shared, so they are emptied in place and not just dropped, and this comes
    // before the reset that frees the nodes they point to.
    for (const auto& t : tables)
        *t = TableState();
    tables.clear();
    xml.reset();
    body = pugi::xml_node();
    package = DocxPackage();
    variables.clear();
    merged.reset();
}

void DocumentState::CheckEditable()
{
    CheckOpen();
    if (merged)
        throw EOleException(QStringLiteral("El documento %1 es el resultado de una combinación y no se puede modificar.").arg(name));
    // From now on SaveTo writes straight to its target instead of aside, so an edit has to pass
    // through here before it changes the tree.
    untouched = false;
}

// Can change the tree: when the body ends with a table, a new paragraph is added after it, still
// before the section properties.
pugi::xml_node DocumentState::LastParagraph()
{
    pugi::xml_node last = body.last_child();
    if (last && std::strcmp(last.name(), "w:sectPr") == 0)
        last = last.previous_sibling();
    if (last && std::strcmp(last.name(), "w:p") == 0)
        return last;
    // A document always ends with a paragraph.
    pugi::xml_node sect = body.child("w:sectPr");
    return sect ? body.insert_child_before("w:p", sect) : body.append_child("w:p");
}

pugi::xml_node DocumentState::InsertionParagraph()
{
    // As when typing over a selection, the first insertion replaces the old content.
    if (wholeStorySelected)
        ReplaceWholeStory();
    return LastParagraph();
}

pugi::xml_node DocumentState::SectionProps() const
{
    return body.child("w:sectPr");
}

int DocumentState::TextWidthTwips() const
{
    pugi::xml_node sect = SectionProps();
    // A margin beyond what the format allows is the template's fault, not the
    // user's: the page is laid out as if it were not there; no page is wider
    // than Word's largest.
    const long long page = std::min(sect.child("w:pgSz").attribute("w:w").as_llong(), wordxml::kMaxPageTwips);
    const long long left = wordxml::NumberIn(sect.child("w:pgMar").attribute("w:left"), 0, wordxml::kMaxPageTwips, -1);
    const long long right = wordxml::NumberIn(sect.child("w:pgMar").attribute("w:right"), 0, wordxml::kMaxPageTwips, -1);
    const long long width = page - left - right;
    // A margin of -1 marks an unusable value and a missing page width reads as 0. Either one, or a
    // width of 720 twips (half an inch) or less, gives the default.
    return page > 0 && left >= 0 && right >= 0 && width > 720 ? int(width) : kDefaultTextWidth;
}

void DocumentState::ReplaceWholeStory()
{
    // Taken before the loop, because this may add the paragraph that is to survive. The section
    // properties stay too, and with them the page size and margins.
    pugi::xml_node keep = LastParagraph();
    for (pugi::xml_node c = body.first_child(); c;) {
        // Read first, since removing a node also ends its link to the next one.
        pugi::xml_node next = c.next_sibling();
        if (c != keep && std::strcmp(c.name(), "w:sectPr") != 0)
            body.remove_child(c);
        c = next;
    }
    wordxml::ClearParagraph(keep);
    for (const auto& t : tables)  // handles still held must find no cells
        *t = TableState();
    tables.clear();
    // Left set, it would make the next insertion wipe what this one is about to add.
    wholeStorySelected = false;
}

void DocumentState::ReindexTables()
{
    std::vector<std::shared_ptr<TableState>> known;
    known.swap(tables);
    for (pugi::xml_node t = body.child("w:tbl"); t; t = t.next_sibling("w:tbl")) {
        // A table already known keeps its state, so handles to it stay good and its kept rows are
        // not lost; reading it anew from the tree would miss them. Only tables directly in the
        // body are listed, in document order.
        auto same = std::find_if(known.begin(), known.end(), [t](const auto& k) { return k->tbl == t; });
        if (same != known.end()) {
            tables.push_back(*same);
            continue;
        }
        auto state = std::make_shared<TableState>();
        state->tbl = t;
        for (pugi::xml_node tr = t.child("w:tr"); tr; tr = tr.next_sibling("w:tr"))
            state->IndexRow(tr);
        tables.push_back(state);
    }
}

void DocumentState::RestoreTables()
{
    // Afterwards the tree alone holds the rows of all listed tables, as a search through it
    // requires.
    for (const auto& t : tables)
        t->RestoreAll();
}

std::shared_ptr<TableState> DocumentState::TableOf(pugi::xml_node tbl) const
{
    for (auto it = tables.rbegin(); it != tables.rend(); ++it)
        if ((*it)->tbl == tbl)
            return *it;
    return nullptr;
}

void DocumentState::AddRelationshipNamespace()
{
    pugi::xml_node root = xml.child("w:document");
    // Added only when absent, because an attribute given twice makes the XML malformed.
    if (!root.attribute("xmlns:r"))
        root.append_attribute("xmlns:r") = wordxml::kRelNs;
    if (!root.attribute("xmlns:wp"))
        root.append_attribute("xmlns:wp") = wordxml::kDrawingNs;
}

std::string DocumentState::MainRelsPart() const
{
    return RelsPartOf(mainPart);
}

std::vector<std::string> DocumentState::HeaderFooterParts() const
{
    const std::string base = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::vector<std::string> parts = package.RelationshipTargets(MainRelsPart(), base + "header", FolderOf(mainPart));
    for (const std::string& f : package.RelationshipTargets(MainRelsPart(), base + "footer", FolderOf(mainPart)))
        parts.push_back(f);
    return parts;
}

std::string DocumentState::StylesPart() const
{
    const std::string part = package.RelationshipTarget(
        MainRelsPart(), "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles", FolderOf(mainPart));
    return package.Has(part) ? part : std::string();
}

QByteArray DocumentState::SettingsXml(const std::string& settingsPart) const
{
    pugi::xml_document settings;
    // Missing, unreadable or unexpected settings are replaced by an empty w:settings, so the
    // variables can still be written.
    if (settingsPart.empty() || !wordxml::ParseXml(package.Part(settingsPart), settings) || !settings.child("w:settings")) {
        settings.reset();
        settings.append_child("w:settings").append_attribute("xmlns:w") = wordxml::kMainNs;
    }
    pugi::xml_node root = settings.child("w:settings");
    // The block is built anew from the list, so variables removed from it disappear from the file;
    // with an empty list no block is written.
    root.remove_child("w:docVars");
    if (!variables.empty()) {
        pugi::xml_node before;
        for (pugi::xml_node c = root.first_child(); c && !before; c = c.next_sibling())
            if (ComesAfterDocVars(c.name()))
                before = c;
        pugi::xml_node vars = before ? root.insert_child_before("w:docVars", before) : root.append_child("w:docVars");
        for (const auto& [n, v] : variables) {
            pugi::xml_node var = vars.append_child("w:docVar");
            var.append_attribute("w:name") = wordxml::Utf8(n).c_str();
            var.append_attribute("w:val") = wordxml::Utf8(v).c_str();
        }
    }
    return wordxml::SaveXml(settings);
}

void DocumentState::WriteTo(const QString& path) const
{
    // All changes go to a copy, so writing leaves the document as it was and can be repeated for
    // another path.
    DocxPackage out = package;
    const std::string rels = RelsPartOf(mainPart);
    std::string settingsPart = package.RelationshipTarget(rels, kSettingsRel, FolderOf(mainPart));
    if (settingsPart.empty()) {
        settingsPart = out.FreeName(FolderOf(mainPart) + "settings", ".xml");
        out.AddRelationship(rels, kSettingsRel, settingsPart.substr(FolderOf(mainPart).size()));
        out.SetOverride(settingsPart, kSettingsType);
    }
    out.SetPart(settingsPart, SettingsXml(settingsPart));
    // A document made from a template is a document, not a template.
    if (out.ContentTypeOf(mainPart) == kTemplateType)
        out.SetOverride(mainPart, kDocumentType);
    if (merged) {
        const DocxPackage::StreamedPart stream = merged->Stream(mainPart);
        out.Write(path, &stream);
        return;
    }
    const bool marked = std::any_of(tables.begin(), tables.end(), [](const auto& t) { return bool(t->tail); });
    if (!marked) {
        out.SetPart(mainPart, wordxml::SaveXml(xml));
        out.Write(path);
        return;
    }
    // The rows of long tables go into the stream where their marks stand.
    const QByteArray tree = wordxml::SaveXml(xml);
    std::vector<std::string> tails;
    // The pieces point into these strings. Growing the vector could move short strings and leave
    // the pointers dangling, so room for one string per table is set aside first.
    tails.reserve(tables.size());
    // Pieces small enough to be deflated side by side: slices of text, or pieces of a table's kept rows.
    struct Piece {
        const char* text;
        size_t size;
        const KeptText* kept;
        size_t keptPiece;
    };
    std::vector<Piece> pieces;
    const auto addText = [&pieces](const char* text, size_t size) {
        constexpr size_t kSlice = 256 * 1024;
        // A text of 600 KiB gives slices of 256, 256 and 88 KiB.
        for (size_t at = 0; at < size; at += kSlice)
            pieces.push_back({text + at, std::min(kSlice, size - at), nullptr, 0});
    };
    qsizetype from = 0;
    const QByteArray open = QByteArray("<?") + TableState::MarkName() + ' ';
    for (qsizetype at = tree.indexOf(open); at >= 0; at = tree.indexOf(open, from)) {
        const qsizetype close = tree.indexOf("?>", at);
        const int serial = tree.mid(at + open.size(), close - at - open.size()).toInt();
        addText(tree.constData() + from, size_t(at - from));
        for (const auto& t : tables) {
            if (t->serial != serial)
                continue;
            // Kept rows go before the live ones, as they stand in the table.
            for (size_t k = 0; k < t->kept.Pieces(); ++k)
                pieces.push_back({nullptr, t->kept.PieceSize(k), &t->kept, k});
            tails.push_back(t->MarkedRows(false));
            addText(tails.back().data(), tails.back().size());
        }
        // Skips the two characters of "?>", so the mark itself does not reach the file.
        from = close + 2;
    }
    addText(tree.constData() + from, size_t(tree.size() - from));
    DocxPackage::StreamedPart part;
    part.name = mainPart;
    for (const Piece& p : pieces)
        part.size += int64_t(p.size);
    part.units = pieces.size();
    // Each call delivers one unit by its number, and together they must give exactly the size
    // summed above. The pieces are captured by reference, which holds because they outlive the
    // Write call below.
    part.append = [&pieces](size_t u, std::string& out) {
        const Piece& p = pieces[u];
        p.kept ? p.kept->AppendPiece(p.keptPiece, out) : void(out.append(p.text, p.size));
    };
    out.Write(path, &part);
}

void DocumentState::SaveTo(const QString& path)
{
    // An edited document goes straight to its target, and the file aside is dropped only once that
    // write has succeeded.
    if (!untouched) {
        WriteTo(path);
        DiscardAside();
        return;
    }
    // Aside in the same folder, so that the save still meets the folder's own
    // errors; made here, not by a temporary file, to tell the system's reason.
    QByteArray name = QFile::encodeName(QFileInfo(path).absolutePath() + QStringLiteral("/.~") + QFileInfo(path).fileName()
                                        + QStringLiteral(".XXXXXX"));
    // mkstemp creates the file and replaces the X's in the buffer, which afterwards holds the real
    // name.
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw EOleException(QStringLiteral("No se pudo guardar el documento %1: %2")
                                .arg(QDir::toNativeSeparators(path), SystemErrorText(errno)));
    ::close(fd);
    const QString written = QFile::decodeName(name);
    try {
        WriteTo(written);
    } catch (const Exception& e) {
        QFile::remove(written);
        // The user knows the path asked for, not the hidden one, so the message is changed to name
        // it.
        throw EOleException(QString(e.Message()).replace(written, path));
    }
    // The earlier file aside is deleted only now that the new one is complete.
    DiscardAside();
    aside = written;
}

void DocumentState::Commit()
{
    // If this throws, the file aside is still there.
    WriteTo(fullName);
    DiscardAside();
}

void DocumentState::DiscardAside()
{
    // A file that is already gone is no failure; only one that is still there is logged.
    if (!aside.isEmpty() && !QFile::remove(aside) && QFileInfo::exists(aside))
        qWarning().noquote() << QStringLiteral("No se pudo borrar el archivo %1").arg(aside);
    aside.clear();
}

DocumentState::~DocumentState()
{
    // A save that was not committed disappears with its document.
    DiscardAside();
}

// ---- AppState

void AppState::CheckRunning() const
{
    if (quit)
        throw EOleException(QStringLiteral("El servidor de automatización de documentos ya se cerró."));
}

std::shared_ptr<DocumentState> AppState::Attach(std::shared_ptr<DocumentState> doc)
{
    documents.push_back(doc);
    active = doc;
    return doc;
}

void AppState::Detach(const DocumentState* doc)
{
    documents.erase(std::remove_if(documents.begin(), documents.end(),
                                   [doc](const auto& d) { return d.get() == doc; }),
                    documents.end());
    // When the active document leaves, the one attached last among the rest takes its place.
    if (active.expired() || active.lock().get() == doc)
        active = documents.empty() ? std::weak_ptr<DocumentState>() : documents.back();
}

void AppState::QueueShow(const std::shared_ptr<AppState>& app)
{
    // Several requests before the loop runs lead to a single showing.
    if (app->showQueued)
        return;
    QCoreApplication* qapp = QCoreApplication::instance();
    if (!qapp) {
        app->ShowOpenDocuments();
        return;
    }
    app->showQueued = true;
    // A visible application stays up with its documents when the caller lets go of it
    // (a second run replaces the caller's handle): the queued call keeps it until shown.
    QMetaObject::invokeMethod(qapp, [app] {
        // Cleared before showing, so that a request made meanwhile is queued again. The
        // application may have been hidden or closed since the call was queued, hence the test
        // that follows.
        app->showQueued = false;
        if (app->visible && !app->quit)
            app->ShowOpenDocuments();
    }, Qt::QueuedConnection);
}

void AppState::ShowOpenDocuments()
{
    // Goes through a copy, because a failure handler may open or close documents and so change the
    // list.
    for (const auto& doc : std::vector<std::shared_ptr<DocumentState>>(documents)) {
        if (doc->closed || doc->shown)
            continue;
        // Set before the attempt, so a document that fails is reported once and not tried again at
        // the next showing.
        doc->shown = true;
        // Shown from the event loop: nobody is left to catch, so the failure goes to the handler.
        const QString path = doc->fullName.isEmpty() ? UntitledPath(doc->name) : doc->fullName;
        try {
            if (doc->fullName.isEmpty())
                doc->WriteTo(path);
            else
                doc->Commit();
            OpenDocumentForUser(path);
        } catch (const Exception& e) {
            ReportShowFailure(QStringLiteral("No se pudo mostrar el documento %1: %2").arg(QDir::toNativeSeparators(path), e.Message()));
        } catch (const std::exception& e) {  // out of memory, say: the loop must go on
            ReportShowFailure(QStringLiteral("No se pudo mostrar el documento %1: %2").arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(e.what())));
        }
    }
}

int RemoveStaleSaveTemporaries(const QString& folder)
{
    // Six letters or digits, as the temporary-name makers draw them; a
    // package (or nothing yet) inside; and ten minutes untouched, so that a
    // save another window of the same user is making right now is left alone.
    static const QRegularExpression name(QStringLiteral("^(\\.~)?.+\\.docx?(\\.[A-Za-z0-9]{6})+$"));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-600);
    int removed = 0;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        // Acta.docx.a1B2c3 and .~Acta.doc.a1B2c3 match; a finished Acta.docx lacks the
        // six-character ending and stays.
        if (!name.match(entry.fileName()).hasMatch() || entry.lastModified().toUTC() > before)
            continue;
        QFile file(entry.filePath());
        // A zip package begins with PK. An empty file passes as well, since mkstemp leaves one
        // until the writing starts.
        if (!file.open(QIODevice::ReadOnly) || (entry.size() > 0 && file.read(2) != "PK"))
            continue;
        file.close();
        removed += file.remove() ? 1 : 0;
    }
    return removed;
}
