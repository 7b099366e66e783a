#pragma once
// Builds small template packages for the tests and reads saved packages
// back with libzip and pugixml, independently of the layer under test.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

struct TemplateSpec {
    std::string body = "<w:p/>";    // inside w:body, before the section properties
    std::string footer;             // inside w:ftr; empty: no footer part
    std::string pageNumbering;      // a w:pgNumType after the page margins
    bool withSettings = true;
    std::string styles;             // inside w:styles; empty: no styles part
    std::string mainContentType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
};

inline TemplateSpec WithBody(std::string body)
{
    TemplateSpec spec;
    spec.body = std::move(body);
    return spec;
}

// Pieces of body XML.
std::string Para(const std::string& text);
std::string ComplexDocVar(const std::string& code, const std::string& cached);
std::string SimpleDocVar(const std::string& code, const std::string& cached);

void WriteTemplate(const QString& path, const TemplateSpec& spec);
void WriteZip(const QString& path, const std::map<std::string, std::string>& parts);

// A saved package, read back.
struct SavedPackage {
    std::map<std::string, std::string> parts;
    explicit SavedPackage(const QString& path);
    bool Has(const std::string& name) const { return parts.count(name) != 0; }
    // Parses a part into `doc` and returns its root element.
    pugi::xml_node Xml(const std::string& name, pugi::xml_document& doc) const;
};

// Text of a paragraph as the reader sees it: w:t contents, w:br as "\v", w:tab as "\t".
QString TextOf(pugi::xml_node para);
// The paragraphs directly in the body, as texts.
QStringList BodyParagraphs(pugi::xml_node body);
// The font size in points a paragraph's runs (or its mark, when it has none) carry; 0 when unset.
double SizeOf(pugi::xml_node para);
// All nodes matching an XPath below `node`.
std::vector<pugi::xml_node> All(pugi::xml_node node, const char* xpath);

#include "WordApplication.h"

#include <gtest/gtest.h>

// A temporary folder with a template in it and an application to drive.
class WordTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    TWordDocument NewDocument(const TemplateSpec& spec = {})
    {
        WriteTemplate(Path(QStringLiteral("VRPlantilla.doc")), spec);
        return m_app.Documents().Add(Path(QStringLiteral("VRPlantilla.doc")));
    }
    SavedPackage SaveAndRead(const TWordDocument& doc, const QString& name = QStringLiteral("salida.docx"))
    {
        doc.SaveAs(Path(name));
        return SavedPackage(Path(name));
    }

    QTemporaryDir m_dir;
    TWordApplication m_app;
};
