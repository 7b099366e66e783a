/*
 * Writes merge fields into a main document, attaches a data source and runs the merge. The
 * document state keeps only the source's path, so the source file is read when the merge executes.
 * Execute takes the field names from the main text, scans the source for its records and attaches
 * a new document to the application, which holds the merge body instead of finished copies. A
 * source must therefore be created or opened before Execute, and the application must still exist.
 */
#include "WordMailMerge.h"

#include "DocumentState.h"
#include "MergeBody.h"
#include "MergeData.h"
#include "PackageReader.h"
#include "WordError.h"
#include "WordXml.h"

#include <QFileInfo>

#include <algorithm>

namespace {

using pugi::xml_node;

constexpr const char* kOfficeDocumentRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
constexpr size_t kMaxRelsBytes = 1024 * 1024;  // a package's relationships are a few hundred bytes

// A complex field is a run sequence whose order matters: begin, code, separate, result, end. Each
// run gets its own copy of `props`, and the result is the placeholder «name» shown until a merge
// replaces it.
void AppendMergeField(xml_node para, xml_node props, const QString& name)
{
    const auto fieldChar = [&](const char* type) {
        xml_node run = para.append_child("w:r");
        if (props)
            run.append_copy(props);
        run.append_child("w:fldChar").append_attribute("w:fldCharType") = type;
    };
    fieldChar("begin");
    xml_node instr = para.append_child("w:r");
    if (props)
        instr.append_copy(props);
    xml_node code = instr.append_child("w:instrText");
    // Without this, the spaces around the field code could be dropped as insignificant whitespace.
    code.append_attribute("xml:space") = "preserve";
    // A space would end the field's argument, so a name such as Last Name is written as "Last
    // Name" in quotes, while City stays bare.
    const QString quoted = name.contains(QLatin1Char(' ')) ? QLatin1Char('"') + name + QLatin1Char('"') : name;
    code.text().set(wordxml::Utf8(QStringLiteral(" MERGEFIELD %1 ").arg(quoted)).c_str());
    fieldChar("separate");
    wordxml::AppendRun(para, QStringLiteral("«%1»").arg(name), props);
    fieldChar("end");
}

// The data source Word would create: a table with the field names in its
// first row and one empty record. Its cells carry no properties of their own,
// which keeps a data source of thousands of rows small.
void WriteDataSource(const QString& path, const QStringList& names)
{
    auto doc = DocumentState::Blank();
    xml_node para = doc->LastParagraph();
    // The table goes before the blank document's paragraph, so the body still ends in a paragraph.
    xml_node tbl = doc->body.insert_child_before("w:tbl", para);
    xml_node tblPr = tbl.append_child("w:tblPr");
    xml_node tblW = tblPr.append_child("w:tblW");
    tblW.append_attribute("w:w") = "0";
    tblW.append_attribute("w:type") = "auto";
    xml_node grid = tbl.append_child("w:tblGrid");
    // The max keeps the division valid for an empty list; a text width of 9000 twips and three
    // names give columns of 3000.
    const int width = doc->TextWidthTwips() / int(std::max<qsizetype>(1, names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        grid.append_child("w:gridCol").append_attribute("w:w") = width;
    xml_node header = tbl.append_child("w:tr");
    xml_node record = tbl.append_child("w:tr");
    for (const QString& n : names) {
        wordxml::AppendRun(header.append_child("w:tc").append_child("w:p"), n, {});
        // A table cell must contain a paragraph even when it has no text.
        record.append_child("w:tc").append_child("w:p");
    }
    doc->WriteTo(path);
}

}  // namespace

TWordMailMergeFields::TWordMailMergeFields(std::shared_ptr<DocumentState> doc) : m_doc(std::move(doc))
{
}

void TWordMailMergeFields::Add(const TWordRange& range, const QString& name) const
{
    DocumentState& doc = *m_doc;
    doc.CheckEditable();
    xml_node para;
    xml_node props;
    // Owns the copied formatting and has to live until the field has been appended.
    pugi::xml_document holder;
    switch (range.GetKind()) {
    case TWordRange::Kind::Selection:
        para = doc.InsertionParagraph();
        props = wordxml::InsertionProps(para);
        break;
    case TWordRange::Kind::Cell:
    case TWordRange::Kind::Paragraph: {
        // The field takes the place of the range's text.
        xml_node node(range.Node());
        para = range.GetKind() == TWordRange::Kind::Cell ? node.child("w:p") : node;
        if (!para)
            para = node.append_child("w:p");
        // The cell is reduced to its first paragraph, so no old text remains beside the field.
        if (range.GetKind() == TWordRange::Kind::Cell)
            while (xml_node extra = para.next_sibling("w:p"))
                node.remove_child(extra);
        // Copied before the paragraph is cleared, so the field can take the old formatting without
        // depending on a node inside that paragraph.
        if (xml_node p = wordxml::ReplacementProps(para))
            props = holder.append_copy(p);
        wordxml::ClearParagraph(para);
        break;
    }
    case TWordRange::Kind::Story:
        throw EOleException(QStringLiteral("No se puede insertar un campo de combinación en este rango."));
    }
    AppendMergeField(para, props, name);
}

TWordMailMerge::TWordMailMerge(std::shared_ptr<DocumentState> doc) : m_doc(std::move(doc))
{
}

TWordMailMergeFields TWordMailMerge::Fields() const
{
    m_doc->CheckEditable();
    return TWordMailMergeFields(m_doc);
}

void TWordMailMerge::CreateDataSource(const QString& name, const QString& headerRecord) const
{
    m_doc->CheckEditable();
    const QString local = DocumentState::LocalPath(name);
    // An absolute path is used as given; any other name is resolved by SavePathFor.
    const QString path = QFileInfo(local).isAbsolute() ? local : DocumentState::SavePathFor(local);
    // The split is at commas alone and nothing is trimmed: "Name,City" gives two columns, and
    // "Name, City" gives a second one whose name starts with a space.
    WriteDataSource(path, headerRecord.split(QLatin1Char(',')));
    // Set after the write, so an exception there leaves the earlier source attached.
    m_doc->dataSource = path;
    // A negative type means none was chosen; an earlier choice is kept.
    if (m_doc->mainDocumentType < 0)
        m_doc->mainDocumentType = wdFormLetters;
}

void TWordMailMerge::OpenDataSource(const QString& name) const
{
    m_doc->CheckEditable();
    const QString path = DocumentState::LocalPath(name);
    // Only existence is checked here; a file that is not a usable document is reported by Execute.
    if (!QFileInfo::exists(path))
        throw EOleException(QStringLiteral("No se encontró el origen de datos %1").arg(path));
    m_doc->dataSource = path;
    if (m_doc->mainDocumentType < 0)
        m_doc->mainDocumentType = wdFormLetters;
}

void TWordMailMerge::MainDocumentType(int type) const
{
    m_doc->CheckEditable();
    if (type != wdFormLetters)
        throw EOleException(QStringLiteral("Sólo se combinan cartas modelo."));
    m_doc->mainDocumentType = type;
}

void TWordMailMerge::Destination(int destination) const
{
    m_doc->CheckEditable();
    if (destination != wdSendToNewDocument)
        throw EOleException(QStringLiteral("Sólo se combina en un documento nuevo."));
    m_doc->destination = destination;
}

void TWordMailMerge::Execute(bool) const
{
    DocumentState& doc = *m_doc;
    doc.CheckEditable();
    // The document refers to its application weakly; the lock keeps it alive until the merge ends.
    auto app = doc.app.lock();
    if (!app)
        throw EOleException(QStringLiteral("El documento no pertenece a ninguna aplicación."));
    app->CheckRunning();
    if (doc.dataSource.isEmpty())
        throw EOleException(QStringLiteral("El documento %1 no tiene origen de datos para la combinación.").arg(doc.name));
    // The records are scanned from the text as it is read, never built into a tree nor held whole.
    const PackageReader source(doc.dataSource);
    // A scratch package that receives just the source's root relationships, enough to look up the
    // main part's name instead of assuming it.
    DocxPackage rels;
    QByteArray relsBytes;
    if (source.Has("[Content_Types].xml") && source.ReadSmall("_rels/.rels", kMaxRelsBytes, relsBytes))
        rels.SetPart("_rels/.rels", relsBytes);
    const std::string sourceMain = rels.RelationshipTarget("_rels/.rels", kOfficeDocumentRel, "");
    const QString unreadable = QStringLiteral("No se pudo abrir el origen de datos %1").arg(doc.dataSource);
    if (sourceMain.empty() || !source.Has(sourceMain))
        throw EOleException(unreadable);
    // Done before the merge body is built from the document, just as a field update does it before
    // walking the text.
    doc.RestoreTables();
    auto body = std::make_shared<MergeBody>(doc);
    // The scanner needs the main text's field names before the first piece is fed, so the body is
    // built first.
    MergeScanner scanner(body->FieldNames());
    if (!source.ReadInPieces(sourceMain, [&scanner](const char* data, size_t size) { scanner.Feed(data, size); return true; }))
        throw EOleException(unreadable);
    body->SetRecords(scanner.Finish());
    // Checked before the result is created, so a source without records neither uses up a document
    // number nor attaches anything.
    if (body->RecordCount() == 0)
        throw EOleException(QStringLiteral("El origen de datos %1 no tiene registros.").arg(doc.dataSource));
    auto result = std::make_shared<DocumentState>();
    result->app = app;
    result->package = doc.package;
    // Has to follow the package assignment, which would otherwise overwrite the styles part.
    if (!body->RunStyles().part.empty())
        result->package.SetPart(body->RunStyles().part, body->RunStyles().xml);
    result->mainPart = doc.mainPart;
    // Moving empties `body`, so its styles and record count are read above.
    result->merged = std::move(body);
    // The counter is raised first: after Documento2 comes Documento3.
    result->name = QStringLiteral("Documento%1").arg(++app->untitled);
    // Attached once its fields are filled in, so the application does not receive a half-built
    // document.
    app->Attach(result);
    if (app->visible)
        AppState::QueueShow(app);
}
