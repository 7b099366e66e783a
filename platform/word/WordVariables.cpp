#include "WordVariables.h"

#include "DocumentState.h"
#include "WordError.h"
#include "WordXml.h"

#include <QStringList>
#include <cstring>
#include <vector>

namespace {

using pugi::xml_node;

// Word's own text for a DOCVARIABLE whose variable does not exist.
const QString kNoVariable = QStringLiteral("¡Error! No se ha suministrado ninguna variable de documento.");

std::pair<QString, QString>* Find(DocumentState& doc, const QString& name)
{
    for (auto& v : doc.variables)
        if (v.first.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

// The variable a field code names, or a null text when it is no DOCVARIABLE.
QString DocVariableName(const QString& code)
{
    const QString trimmed = code.trimmed();
    if (!trimmed.startsWith(QStringLiteral("DOCVARIABLE"), Qt::CaseInsensitive))
        return {};
    const QString rest = trimmed.mid(11);
    if (!rest.isEmpty() && !rest.at(0).isSpace())
        return {};
    return wordxml::FirstFieldArgument(rest);
}

QString ResultText(DocumentState& doc, const QString& name)
{
    const auto* v = Find(doc, name);
    return v ? v->second : kNoVariable;
}

// A carriage return of its own ends a paragraph; one followed by a line feed
// (the lines of a memo) is a line break inside the paragraph.
QStringList ParagraphsOf(const QString& text)
{
    QStringList pieces{QString()};
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\r') && (i + 1 == text.size() || text.at(i + 1) != QLatin1Char('\n')))
            pieces << QString();
        else
            pieces.last() += text.at(i);
    }
    return pieces;
}

// A value holding paragraphs cannot stay inside its field: LibreOffice shows a
// field as one piece, whose breaks stretch the lines of a justified paragraph.
// Its text takes the place of the nodes from `first` to `last` (siblings in
// one paragraph), the paragraph split at each end of paragraph; Word shows the
// same once the field is gone.
void WriteAsParagraphs(xml_node first, xml_node last, const QStringList& pieces, xml_node props)
{
    xml_node para = first.parent();
    xml_node after = last.next_sibling();
    for (xml_node n = first; n != after;) {
        xml_node next = n.next_sibling();
        para.remove_child(n);
        n = next;
    }
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            xml_node next = wordxml::SplitAfter(para);
            for (xml_node n = after; n;) {
                xml_node following = n.next_sibling();
                next.append_move(n);
                n = following;
            }
            para = next;
        }
        if (pieces[i].isEmpty())
            continue;
        xml_node run = wordxml::AppendRun(para, pieces[i], props);
        if (after)
            para.insert_move_before(run, after);
    }
}

void CollectRunsAndSimpleFields(xml_node node, std::vector<xml_node>& runs, std::vector<xml_node>& simple)
{
    for (xml_node c = node.first_child(); c; c = c.next_sibling()) {
        const char* n = c.name();
        if (c.type() != pugi::node_element || std::strcmp(n, "w:drawing") == 0 || std::strcmp(n, "w:pict") == 0
            || std::strcmp(n, "mc:AlternateContent") == 0 || std::strcmp(n, "w:del") == 0)
            continue;
        if (std::strcmp(n, "w:r") == 0) {
            runs.push_back(c);
            continue;
        }
        if (std::strcmp(n, "w:fldSimple") == 0)
            simple.push_back(c);  // its runs are its result, rewritten as a whole
        else
            CollectRunsAndSimpleFields(c, runs, simple);
    }
}

void ReplaceSimpleField(DocumentState& doc, xml_node field)
{
    const QString name = DocVariableName(QString::fromUtf8(field.attribute("w:instr").value()));
    if (name.isNull())
        return;
    pugi::xml_document holder;
    xml_node props = field.child("w:r").child("w:rPr");
    xml_node kept = props ? holder.append_copy(props) : xml_node();
    const QString text = ResultText(doc, name);
    const QStringList pieces = ParagraphsOf(text);
    if (pieces.size() > 1 && std::strcmp(field.parent().name(), "w:p") == 0) {
        WriteAsParagraphs(field, field, pieces, kept);
        return;
    }
    while (field.first_child())
        field.remove_child(field.first_child());
    wordxml::AppendRun(field, text, kept);
}

struct OpenField {
    QString code;
    xml_node begin, separate;
    std::vector<xml_node> result;
};

const char* FieldCharType(xml_node run)
{
    return run.child("w:fldChar").attribute("w:fldCharType").value();
}

void ReplaceComplexResult(DocumentState& doc, const OpenField& f, xml_node end)
{
    const QString name = DocVariableName(f.code);
    if (name.isNull())
        return;
    pugi::xml_document holder;
    xml_node props = !f.result.empty() ? f.result.front().child("w:rPr") : f.begin.child("w:rPr");
    xml_node kept = props ? holder.append_copy(props) : xml_node();
    const QString text = ResultText(doc, name);
    const QStringList pieces = ParagraphsOf(text);
    if (pieces.size() > 1 && f.begin.parent() == end.parent() && std::strcmp(end.parent().name(), "w:p") == 0) {
        WriteAsParagraphs(f.begin, end, pieces, kept);
        return;
    }
    for (xml_node r : f.result)
        r.parent().remove_child(r);
    xml_node separate = f.separate;
    if (!separate) {
        separate = end.parent().insert_child_before("w:r", end);
        separate.append_child("w:fldChar").append_attribute("w:fldCharType") = "separate";
    }
    // The result run is built at the end of the paragraph, then moved after the separator.
    xml_node run = wordxml::AppendRun(separate.parent(), text, kept);
    separate.parent().insert_move_after(run, separate);
}

void UpdateStory(DocumentState& doc, xml_node story)
{
    std::vector<xml_node> runs, simple;
    CollectRunsAndSimpleFields(story, runs, simple);
    for (xml_node f : simple)
        ReplaceSimpleField(doc, f);
    std::vector<OpenField> open;
    for (xml_node run : runs) {
        const char* type = FieldCharType(run);
        if (std::strcmp(type, "begin") == 0) {
            open.push_back({{}, run, {}, {}});
        } else if (open.empty()) {
            continue;
        } else if (std::strcmp(type, "separate") == 0) {
            open.back().separate = run;
        } else if (std::strcmp(type, "end") == 0) {
            ReplaceComplexResult(doc, open.back(), run);
            open.pop_back();
        } else if (!open.back().separate) {
            for (xml_node t = run.child("w:instrText"); t; t = t.next_sibling("w:instrText"))
                open.back().code += QString::fromUtf8(t.text().get());
        } else {
            open.back().result.push_back(run);
        }
    }
}

}  // namespace

TWordVariable::TWordVariable(std::shared_ptr<DocumentState> doc, QString name)
    : m_doc(std::move(doc)), m_name(std::move(name))
{
}

QString TWordVariable::Value() const
{
    m_doc->CheckOpen();
    const auto* v = Find(*m_doc, m_name);
    if (!v)
        throw EOleException(CollectionMemberMissing());
    return v->second;
}

void TWordVariable::Value(const Variant& value) const
{
    m_doc->CheckEditable();
    auto* v = Find(*m_doc, m_name);
    if (!v)
        throw EOleException(CollectionMemberMissing());
    v->second = VarToStr(value);
}

TWordVariables::TWordVariables(std::shared_ptr<DocumentState> doc) : m_doc(std::move(doc))
{
}

TWordVariable TWordVariables::Add(const QString& name, const Variant& value) const
{
    m_doc->CheckEditable();
    const QString text = VarToStr(value);
    // A template may already carry the name: the new value wins instead of failing the run.
    if (auto* v = Find(*m_doc, name))
        v->second = text;
    else
        m_doc->variables.emplace_back(name, text);
    return TWordVariable(m_doc, name);
}

TWordVariable TWordVariables::Item(const QString& name) const
{
    m_doc->CheckOpen();
    if (!Find(*m_doc, name))
        throw EOleException(CollectionMemberMissing());
    return TWordVariable(m_doc, name);
}

int TWordVariables::Count() const
{
    m_doc->CheckOpen();
    return int(m_doc->variables.size());
}

TWordFields::TWordFields(std::shared_ptr<DocumentState> doc) : m_doc(std::move(doc))
{
}

void TWordFields::Update() const
{
    DocumentState& doc = *m_doc;
    doc.CheckEditable();
    doc.RestoreTables();
    UpdateStory(doc, doc.body);
    // Headers and footers too: LibreOffice shows only what is stored there.
    for (const std::string& part : doc.HeaderFooterParts()) {
        pugi::xml_document xml;
        if (!wordxml::ParseXml(doc.package.Part(part), xml))
            continue;
        UpdateStory(doc, xml.document_element());
        doc.package.SetPart(part, wordxml::SaveXml(xml));
    }
}
