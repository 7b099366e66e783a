// The two built templates as the definitive-severance generators use them:
// valid packages with a DOCVARIABLE field for every variable they are given,
// no table, an empty last paragraph to write at, and the values shown once
// the fields are updated, also by LibreOffice.
#include "DocxPackage.h"
#include "OfficePdf.h"
#include "Word.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <set>

namespace {

// The macro has to expand to a string literal, not to a pointer, since QStringLiteral builds the
// string at compile time.
const QString kFolder = QStringLiteral(VNM_BUILT_TEMPLATES);

// A worked run's values, each distinct so that every field is seen on its own.
const std::map<QString, QString>& Values()
{
    // Built on the first call and shared by all tests, so nothing may depend on changing it. The
    // keys are matched with case and in full: NomEmple, NomEmplec and NomEmpleCa are three
    // variables. Line ends come in two forms that Shown() treats differently: "\r\n" inside
    // Seccional and Encabezado, and a lone "\r" at both ends of parrafo3. Trailing spaces count
    // too: "LA SCRITA " brings the gap before the template's "JEFE", and without it the phrase "LA
    // SCRITA JEFE DE LA SECCIÓN" would no longer be found.
    static const std::map<QString, QString> values = {
        {QStringLiteral("infosec"), QStringLiteral("Calle 72 No. 7-96 Conmutador -  3127011")},
        {QStringLiteral("numreso"), QStringLiteral("4711")},
        {QStringLiteral("fecreso"), QStringLiteral("05 de marzo de 2013")},
        {QStringLiteral("Seccional"), QStringLiteral("DIRECCIÓN EJECUTIVA SECCIONAL DE ADMINISTRACIÓN JUDICIAL\r\nBOGOTÁ - CUNDINAMARCA")},
        {QStringLiteral("NomEmplec"), QStringLiteral("LUIS ÁNGEL PEÑA DÍAZ")},
        {QStringLiteral("CodEmple"), QStringLiteral("52.123.456")},
        {QStringLiteral("FecPeriodo"), QStringLiteral("01 de febrero de 2000 y el 29 de junio de 2012")},
        {QStringLiteral("Cargo"), QStringLiteral("LA SCRITA ")},
        {QStringLiteral("valcesa"), QStringLiteral("DOS MILLONES QUINIENTOS MIL PESOS M/CTE ***** ($2.500.000,00), ")},
        {QStringLiteral("DiaInter"), QStringLiteral("15")},
        {QStringLiteral("DiaLabo"), QStringLiteral("4485")},
        {QStringLiteral("coeficiente"), QStringLiteral("12,41667")},
        {QStringLiteral("NomEmple"), QStringLiteral("ANA LUCÍA ÑÚÑEZ ROJAS")},
        {QStringLiteral("NomCargN"), QStringLiteral("ESCRIBIENTE NOMINADO del(la) JUZGADO QUINTO CIVIL DEL CIRCUITO")},
        {QStringLiteral("Fecdej"), QStringLiteral("30 de junio de 2012")},
        {QStringLiteral("CargoR"), QStringLiteral("DIRECTOR EJECUTIVO SECCIONAL")},
        {QStringLiteral("Decreto"), QStringLiteral("3118 del 26 de Diciembre de 1968")},
        {QStringLiteral("Acuerdo"), QStringLiteral("1742 de Octubre 14 de 2003, proferido por la Sala Administrativa del Consejo Superior de Ostreval")},
        {QStringLiteral("parrafo3"), QStringLiteral("\rQue conforme a lo anterior, se allegaron los tres(3) paz y salvos de biblioteca, "
                                                    "Seguridad del Palacio de Ostreval y AG07-318 del 15 de marzo, expedidos por los "
                                                    "servidores judiciales competentes para ello en cada uno de los casos y a nombre de "
                                                    "ANA LUCÍA ÑÚÑEZ ROJAS.\r")},
        {QStringLiteral("Expedida"), QStringLiteral("el Jefe de la Sección de Prestaciones Sociales de la Unidad de Recursos Humanos")},
        {QStringLiteral("Certifica"), QStringLiteral("según ")},
        {QStringLiteral("NomEmpleCa"), QStringLiteral("MARTHA CECILIA GÓMEZ")},
        {QStringLiteral("Identif"), QStringLiteral("quien se identifica ")},
        {QStringLiteral("FecAuto"), QStringLiteral("20 de noviembre de 2025")},
        {QStringLiteral("Valpago"), QStringLiteral("DIECIOCHO MILLONES QUINIENTOS MIL PESOS M/CTE ***** ($18.500.000,00)")},
        {QStringLiteral("Observa"), QStringLiteral("Compra de vivienda de interés social")},
        {QStringLiteral("Fecha"), QStringLiteral("27 días del mes de diciembre de 2026")},
        {QStringLiteral("CiudadExp"), QStringLiteral("Medellín")},
        {QStringLiteral("Usuario"), QStringLiteral("JPR")},
        {QStringLiteral("Periodo"), QStringLiteral("31 de diciembre de 2019 y el 27 de diciembre de 2026")},
        {QStringLiteral("Encabezado"), QStringLiteral("RAMA JUDICIAL\r\nSECCIONAL ANTIOQUIA")},
        {QStringLiteral("CodCargo"), QStringLiteral("CITADOR GRADO 3")},
        {QStringLiteral("NumRes"), QStringLiteral("0456")},
        {QStringLiteral("Fecres"), QStringLiteral("5/3/2026")},
        {QStringLiteral("TieServ"), QStringLiteral("01 de enero de 2025 hasta 14 de septiembre de 2025")},
        {QStringLiteral("FecFalle"), QStringLiteral("15 de marzo de 2012")},
        {QStringLiteral("NomDesp"), QStringLiteral("JUZGADO 15 CIVIL MUNICIPAL DE MEDELLIN")},
    };
    return values;
}

QString Value(const std::string& name)
{
    // at() throws for a name without a value, so a variable added to Templates() but not to
    // Values() fails its test instead of being filled with an empty text.
    return Values().at(QString::fromStdString(name));
}

// One template and what is expected of it before and after filling. Phrases that run across a
// field contain the text from Values(), so a changed value there needs its phrases changed here as
// well.
struct TemplateCase {
    const char* file;
    // A set, to be compared directly with what DocVariableNames() returns: the order of the fields
    // does not matter, and a variable shown by several fields counts once.
    std::set<std::string> variables;
    // How a reader meets the fixed text around some of the values.
    std::vector<const char*> phrases;
    // It must be the end of the last paragraph that has text, up to its final character, because
    // the tests look for paragraph marks directly behind it.
    const char* lastText;  // the text the generators' writing follows
};

// The first entry has a meaning: one LibreOffice test converts Templates().front() alone and the
// other one takes everything after it. VRCesapar.doc is left out because it carries a header and a
// footer, which OtherTemplatesHoldNoHeaderOrFooter forbids for each entry; it has its own test.
const std::vector<TemplateCase>& Templates()
{
    // The phrases catch lost or doubled spaces and punctuation at the edges of a field. In
    // VRCesaExfalle.doc, "período del 01 de enero de 2025 hasta 14 de septiembre de 2025, con 4485
    // días" joins fixed words, TieServ, more fixed words and DiaLabo, so it matches only if both
    // fields are filled and the text between them is exact.
    static const std::vector<TemplateCase> cases = {
        {"VRCesadef.doc",
         {"infosec", "numreso", "fecreso", "Seccional", "NomEmplec", "CodEmple", "FecPeriodo", "DiaInter", "DiaLabo",
          "coeficiente", "NomEmple", "NomCargN", "Fecdej", "CargoR", "Decreto", "Acuerdo", "parrafo3", "Expedida",
          "Certifica", "NomEmpleCa"},
         {"RESOLUCIÓN No. 4711", "EL(LA) DIRECTOR EJECUTIVO SECCIONAL, en uso de sus facultades", "CONSIDERANDO:",
          "Que según certificación expedida por el Jefe de la Sección", "Ley 244 de 1995", "Ley 1071 de 2006",
          "Decreto 1045 de 1978", "de conformidad con el Decreto 3118 del 26 de Diciembre de 1968 y"},
         "en proporción al tiempo de servicio, así:"},
        {"VCertifCesaDef.doc",
         {"infosec", "numreso", "fecreso", "Seccional", "NomEmplec", "CodEmple", "FecPeriodo", "Cargo", "valcesa",
          "DiaInter", "DiaLabo", "coeficiente", "NomEmpleCa"},
         {"LA SCRITA JEFE DE LA SECCIÓN DE PRESTACIONES SOCIALES", "CERTIFICA:", "Resolución No. 4711 del 05 de marzo de 2013",
          "($2.500.000,00), a favor de MARTHA CECILIA GÓMEZ"},
         "liquidada de la siguiente manera:"},
        {"VRFonPriv.doc",
         {"infosec", "numreso", "fecreso", "Seccional", "NomEmplec", "CodEmple", "Identif", "CargoR", "NomCargN", "FecAuto",
          "Valpago", "Observa"},
         {"RESOLUCIÓN No. 4711", "en uso de sus facultades legales y reglamentarias", "CONSIDERANDO:",
          "quien se identifica con la cédula de ciudadanía número 52.123.456",
          "por valor de DIECIOCHO MILLONES QUINIENTOS MIL PESOS M/CTE ***** ($18.500.000,00).", "Ley 1071 de 2006"},
         "previa autorización del empleador."},
        {"VCertifFondoP.doc",
         {"infosec", "numreso", "fecreso", "Seccional", "NomEmplec", "CodEmple", "Fecha", "CiudadExp", "Certifica",
          "Usuario", "Cargo"},
         {"LA SCRITA JEFE DE LA SECCIÓN DE PRESTACIONES SOCIALES", "CERTIFICA:",
          "se expide en Medellín a los 27 días del mes de diciembre de 2026.", "Elaboró: JPR, Sección"},
         "Sección de Prestaciones Sociales"},
        {"VRCesaCero.doc",
         {"infosec", "numreso", "fecreso", "NomEmple", "CodEmple", "Periodo", "Encabezado", "CodCargo", "NumRes", "Fecres",
          "TieServ", "DiaInter", "DiaLabo", "coeficiente"},
         {"RESOLUCIÓN No. 4711", "Control: Resolución 0456 - 5/3/2026", "CONSIDERANDO:",
          "entre el 31 de diciembre de 2019 y el 27 de diciembre de 2026 no se causa"},
         "son los siguientes:"},
        {"VRCesaExfalle.doc",
         {"infosec", "numreso", "fecreso", "NomEmple", "CodEmple", "FecFalle", "NomDesp", "Encabezado", "CodCargo", "NumRes",
          "Fecres", "TieServ", "DiaInter", "DiaLabo", "coeficiente"},
         {"RESOLUCIÓN No. 4711", "CONSIDERANDO:", "en JUZGADO 15 CIVIL MUNICIPAL DE MEDELLIN hasta su fallecimiento, ocurrido "
          "el 15 de marzo de 2012.", "período del 01 de enero de 2025 hasta 14 de septiembre de 2025, con 4485 días"},
         "siguientes factores salariales:"},
    };
    return cases;
}

QString PathOf(const TemplateCase& c)
{
    // The names end in .doc, yet the content is a zipped XML package, which is why DocxPackage can
    // read the same path that Documents().Add() opens.
    return QDir(kFolder).filePath(QString::fromUtf8(c.file));
}

// What the text of a field result reads as: each line end a line break.
// The lines of a memo are line breaks; a carriage return of its own ends a paragraph.
QString Shown(const QString& value)
{
    // Only the pair is replaced, by the vertical tab that Word uses for a line break within a
    // paragraph. "RAMA JUDICIAL\r\nSECCIONAL ANTIOQUIA" becomes "RAMA JUDICIAL\vSECCIONAL
    // ANTIOQUIA", while the single "\r" at each end of parrafo3 stays and is expected as a
    // paragraph end.
    QString text = value;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\v"));
    return text;
}

// Collects the variable names from the field codes, not from the visible results. pugixml does not
// resolve namespaces, so the query depends on the literal prefix "w:" in the part.
std::set<std::string> DocVariableNames(pugi::xml_node root)
{
    std::set<std::string> names;
    // The name is the first run of non-space characters after the keyword, so " DOCVARIABLE
    // Seccional " gives "Seccional". Keyword and name must stand in the same w:instrText, as each
    // element is matched on its own. Other fields, such as PAGE, do not match and are passed over.
    static const QRegularExpression code(QStringLiteral("^\\s*DOCVARIABLE\\s+(\\S+)"));
    for (pugi::xpath_node n : root.select_nodes("//w:instrText")) {
        const auto m = code.match(QString::fromUtf8(n.node().text().get()));
        if (m.hasMatch())
            names.insert(m.captured(1).toStdString());
    }
    return names;
}

// GoogleTest makes a new fixture object for each test, so each one starts with its own empty
// folder and its own application object.
class BuiltTemplate : public ::testing::Test {
protected:
    QString Out(const QString& name) const { return m_dir.filePath(name); }

    // The template as the generators leave it: every variable added, fields updated.
    TWordDocument Filled(const TemplateCase& c)
    {
        // The template is the base of a new document, and the tests save the result under another
        // path, so the built file itself is not the target.
        TWordDocument doc = m_app.Documents().Add(PathOf(c));
        for (const std::string& name : c.variables)
            doc.Variables().Add(QString::fromStdString(name), Value(name));
        // Must come after the variables are added: a DOCVARIABLE field takes its value when it is
        // updated. Before that it still shows the stored placeholder, such as «Seccional».
        doc.Fields().Update();
        return doc;
    }

    // Declared before m_app and therefore destroyed after it: the application object is gone by
    // the time the folder and the saved files are removed.
    QTemporaryDir m_dir;
    TWordApplication m_app;
};

TEST_F(BuiltTemplate, IsAPackageOfWellFormedParts)
{
    for (const TemplateCase& c : Templates()) {
        DocxPackage package;
        // An ASSERT ends the whole test, including the templates still to come, because nothing
        // further can be read from this package. The EXPECT checks below let the loop go on.
        ASSERT_TRUE(package.Read(PathOf(c))) << c.file;
        for (const char* part : {"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/_rels/document.xml.rels",
                                 "word/styles.xml", "word/settings.xml"}) {
            pugi::xml_document xml;
            ASSERT_TRUE(package.Has(part)) << c.file << " " << part;
            // The parse result converts to true only for well-formed XML. The size is passed along
            // because load_buffer takes a pointer and a length, not a terminated string.
            EXPECT_TRUE(xml.load_buffer(package.Part(part).constData(), size_t(package.Part(part).size())))
                << c.file << " " << part;
        }
        for (const char* part : {"word/document.xml", "word/styles.xml", "word/settings.xml"})
            EXPECT_FALSE(package.ContentTypeOf(part).empty()) << c.file << " " << part;
        // This is the entry point of the format: a reader finds the main part through the
        // officeDocument relationship of the package, not through a fixed file name.
        EXPECT_EQ(package.RelationshipTarget("_rels/.rels",
                                             "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument", ""),
                  "word/document.xml");
    }
}

TEST_F(BuiltTemplate, HoldsAFieldForEachOfItsVariablesAndNoTable)
{
    for (const TemplateCase& c : Templates()) {
        DocxPackage package;
        ASSERT_TRUE(package.Read(PathOf(c))) << c.file;
        pugi::xml_document xml;
        ASSERT_TRUE(xml.load_buffer(package.Part("word/document.xml").constData(), size_t(package.Part("word/document.xml").size())));
        // Compared as whole sets, so it fails both ways: for a listed variable that has no field,
        // and for a field whose variable is not listed and would therefore never be filled by
        // Filled().
        EXPECT_EQ(DocVariableNames(xml), c.variables) << c.file;
        EXPECT_TRUE(xml.select_nodes("//w:tbl").empty()) << c.file;
        // Word refuses to add a variable the document already holds.
        EXPECT_EQ(package.Part("word/settings.xml").indexOf("docVar"), -1) << c.file;
    }
}

TEST_F(BuiltTemplate, EndsWithAnEmptyParagraph)
{
    for (const TemplateCase& c : Templates()) {
        TWordDocument doc = m_app.Documents().Add(PathOf(c));
        // The text of a paragraph's range includes its own mark, so an empty paragraph reads as
        // "\r" and not as an empty string.
        EXPECT_EQ(doc.Paragraphs().Last().Range().Text(), QStringLiteral("\r")) << c.file;
        const QString text = doc.Range().Text();
        // The first "\r" closes the paragraph that holds lastText, the second is the empty
        // paragraph behind it. For the first template the text thus ends in "así:\r\r"; one more
        // empty paragraph, or none, would fail.
        EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.lastText) + QStringLiteral("\r\r"))) << c.file;
    }
}

TEST_F(BuiltTemplate, FilledShowsEveryValueAndNoPlaceholder)
{
    for (const TemplateCase& c : Templates()) {
        TWordDocument doc = Filled(c);
        // Adding one letter turns "VRCesadef.doc" into "VRCesadef.docx".
        const QString saved = Out(QString::fromUtf8(c.file) + QStringLiteral("x"));
        doc.SaveAs(saved);
        // The checks read the saved file opened again, so they cover what was written to disk and
        // not just the state in memory.
        TWordDocument reread = m_app.Documents().Open(saved);
        const QString text = reread.Range().Text();
        // Values are sought in the form that the document text gives them, hence Shown(): with its
        // "\r\n" left in place, Seccional would not be found.
        for (const std::string& name : c.variables)
            EXPECT_TRUE(text.contains(Shown(Value(name)))) << c.file << " " << name;
        for (const char* phrase : c.phrases)
            EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << c.file << " " << phrase;
        // A placeholder opens with this character, so one that is left over means a field that was
        // not updated. The next check looks for the words with which a Spanish Word begins a field
        // error, for instance when a variable is missing.
        EXPECT_FALSE(text.contains(QStringLiteral("«"))) << c.file;
        EXPECT_FALSE(text.contains(QStringLiteral("¡Error!"))) << c.file;
    }
}

// The generators append at the last paragraph and set the font of the whole
// text: their writing must follow the template's text, plain and justified,
// and the font change must reach every run of the template.
TEST_F(BuiltTemplate, GeneratorWritingFollowsTheTemplateText)
{
    for (const TemplateCase& c : Templates()) {
        TWordDocument doc = Filled(c);
        // The order of these three steps matters: the font is set while the last paragraph is
        // still empty, and the text is written afterwards. The check of the runs below includes
        // the new ones, so the writing has to take over the font name that was set before it.
        doc.Range().Paragraphs().Last().Range().Font().Size(11);
        doc.Range().Font().Name(QStringLiteral("Liberation Serif"));
        doc.Paragraphs().Last().Range().Text(QStringLiteral("\rRESUELVE\r\r"));
        // Writing to the last paragraph keeps its final mark. The text ended in lastText + "\r\r";
        // the second "\r" stays last and "\rRESUELVE\r\r" goes in before it, which gives lastText
        // + "\r\rRESUELVE\r\r\r".
        EXPECT_TRUE(doc.Range().Text().endsWith(QString::fromUtf8(c.lastText) + QStringLiteral("\r\rRESUELVE\r\r\r")))
            << c.file;
        const QString saved = Out(QString::fromUtf8(c.file) + QStringLiteral("x"));
        doc.SaveAs(saved);
        DocxPackage package;
        ASSERT_TRUE(package.Read(saved));
        pugi::xml_document xml;
        ASSERT_TRUE(xml.load_buffer(package.Part("word/document.xml").constData(), size_t(package.Part("word/document.xml").size())));
        // The font has to stand on each run itself. A run without w:rPr or w:rFonts yields an
        // empty value, since pugixml answers calls on a missing node with empty results, and so it
        // fails instead of crashing.
        for (pugi::xpath_node r : xml.select_nodes("//w:r"))
            ASSERT_STREQ(r.node().child("w:rPr").child("w:rFonts").attribute("w:ascii").value(), "Liberation Serif") << c.file;
        // Picks the paragraph with a run whose w:t is exactly this word, so the writing must not
        // be split over several text elements.
        const pugi::xml_node appended = xml.select_node("//w:p[w:r/w:t='RESUELVE']").node();
        ASSERT_TRUE(appended) << c.file;
        // "both" is the file format's name for justified text.
        EXPECT_STREQ(appended.child("w:pPr").child("w:jc").attribute("w:val").value(), "both") << c.file;
        EXPECT_FALSE(appended.select_node("w:r/w:rPr/w:b")) << c.file;
    }
}

// The text of every paragraph of a part, each line one paragraph.
QString PartText(const DocxPackage& package, const std::string& part)
{
    pugi::xml_document xml;
    // The marker goes into the comparison with the expected text, so a broken part is reported as
    // a plain mismatch.
    if (!xml.load_buffer(package.Part(part).constData(), size_t(package.Part(part).size())))
        return QStringLiteral("(no XML)");
    QStringList lines;
    for (pugi::xpath_node p : xml.select_nodes("//w:p")) {
        QString line;
        // Takes field codes as well as visible text, so that a field reads as its code followed by
        // its stored result.
        pugi::xpath_node_set texts = p.node().select_nodes(".//w:t | .//w:instrText");
        // A union in XPath comes back in no guaranteed order; sorting puts the pieces in document
        // order, without which code and result could change places.
        texts.sort();
        for (pugi::xpath_node t : texts)
            line += QString::fromUtf8(t.node().text().get());
        // Paragraphs without text are added too, as empty lines, so an extra paragraph in a header
        // or footer changes the result.
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// The year-end template brings the header and the footer with the page
// number: parts with their content types, the document's relationships and
// the section's references to them.
TEST_F(BuiltTemplate, YearEndTemplateHoldsItsHeaderAndFooter)
{
    DocxPackage package;
    ASSERT_TRUE(package.Read(QDir(kFolder).filePath(QStringLiteral("VRCesapar.doc"))));
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_buffer(package.Part("word/document.xml").constData(), size_t(package.Part("word/document.xml").size())));
    pugi::xml_document rels;
    ASSERT_TRUE(rels.load_buffer(package.Part("word/_rels/document.xml.rels").constData(),
                                 size_t(package.Part("word/_rels/document.xml.rels").size())));
    // The w:sectPr directly under the body belongs to the last section; those of earlier sections
    // would sit inside a paragraph.
    const pugi::xml_node sect = xml.select_node("/w:document/w:body/w:sectPr").node();
    ASSERT_TRUE(sect);
    EXPECT_STREQ(sect.first_child().name(), "w:headerReference") << "references come first in the section";
    // The kind is used to build the relationship type, the content type and the element name, so
    // all three are tied to one word. The spaces in the texts belong to the field codes: "Página "
    // followed by " PAGE " and the stored result "1" gives "Página  PAGE 1" with two spaces.
    const struct {
        const char* kind;
        const char* text;
    } stories[] = {
        {"header", " DOCVARIABLE Seccional «Seccional»"},   // the issuing office, no fixed one
        {"footer", "Página  PAGE 1"},
    };
    for (const auto& story : stories) {
        SCOPED_TRACE(story.kind);
        const std::string type = std::string("http://schemas.openxmlformats.org/officeDocument/2006/relationships/") + story.kind;
        // Targets in the document's relationships are relative to the folder of document.xml,
        // hence "word/"; the result is then used as a full part name.
        const std::string part = package.RelationshipTarget("word/_rels/document.xml.rels", type, "word/");
        ASSERT_TRUE(package.Has(part)) << part;
        EXPECT_EQ(package.ContentTypeOf(part),
                  std::string("application/vnd.openxmlformats-officedocument.wordprocessingml.") + story.kind + "+xml");
        const pugi::xml_node ref = sect.child((std::string("w:") + story.kind + "Reference").c_str());
        // "default" covers the pages for which no separate first-page or even-page story applies.
        EXPECT_STREQ(ref.attribute("w:type").value(), "default");
        // Follows the link the way a reader does: the r:id in the section must lead to a
        // relationship of the same kind. A header reference that pointed at the footer's
        // relationship would fail here although both parts exist.
        const std::string rel = "//*[@Id='" + std::string(ref.attribute("r:id").value()) + "']";
        EXPECT_EQ(rels.select_node(rel.c_str()).node().attribute("Type").value(), type);
        EXPECT_EQ(PartText(package, part), QString::fromUtf8(story.text));
    }
}

// The other templates bring no header or footer: their packages stay as they were.
TEST_F(BuiltTemplate, OtherTemplatesHoldNoHeaderOrFooter)
{
    for (const TemplateCase& c : Templates()) {
        DocxPackage package;
        ASSERT_TRUE(package.Read(PathOf(c))) << c.file;
        for (const char* kind : {"header", "footer"}) {
            // Searches the raw bytes of both places, because a relationship can remain without a
            // reference in the section, and a reference without its relationship.
            EXPECT_EQ(package.Part("word/document.xml").indexOf(QByteArray("w:") + kind + "Reference"), -1) << c.file;
            EXPECT_EQ(package.Part("word/_rels/document.xml.rels").indexOf(QByteArray("relationships/") + kind), -1) << c.file;
        }
    }
}

// simplified() turns each run of whitespace into one space and trims the ends, so a phrase that
// the page layout wraps over two lines can still be found. Values have to go through the same call
// before they are compared: "según " becomes "según", and the "\r\n" in Seccional becomes a space.
QString PdfText(const QString& pdf) { return office_pdf::Text(pdf, false).simplified(); }

TEST_F(BuiltTemplate, LibreOfficeShowsTheFilledResolution)
{
    // A missing LibreOffice fails the test instead of skipping it.
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) << "LibreOffice is not installed";
    const TemplateCase& resolution = Templates().front();
    const QString docx = Out(QStringLiteral("resolucion.docx"));
    Filled(resolution).SaveAs(docx);

    // Success is an empty result; any other text is printed by the failed comparison.
    ASSERT_EQ(office_pdf::Convert({docx}, m_dir.path()), QString());

    // The PDF is looked up in the output folder under the document's base name: resolucion.docx
    // gives resolucion.pdf.
    const QString pdf = PdfText(Out(QStringLiteral("resolucion.pdf")));
    for (const std::string& name : resolution.variables)
        EXPECT_TRUE(pdf.contains(Value(name).simplified())) << name << " in: " << pdf.toStdString();
    for (const char* phrase : resolution.phrases)
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(phrase))) << phrase << " in: " << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("«")));
}

// The other templates in one conversion: each opens in LibreOffice and
// shows its values and its fixed wording.
TEST_F(BuiltTemplate, LibreOfficeShowsEveryOtherTemplateFilled)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) << "LibreOffice is not installed";
    QStringList documents;
    // Everything but the first entry, which the test above converts, so five documents with the
    // present list.
    const std::vector<TemplateCase> others(Templates().begin() + 1, Templates().end());
    for (const TemplateCase& c : others) {
        // The base names have to differ between templates, since all PDFs land in one folder and
        // are found again by name: "VRFonPriv.doc" is saved as "VRFonPriv.docx" and read back as
        // "VRFonPriv.pdf".
        const QString docx = Out(QString::fromUtf8(c.file).replace(QStringLiteral(".doc"), QStringLiteral(".docx")));
        Filled(c).SaveAs(docx);
        documents << docx;
    }
    ASSERT_EQ(office_pdf::Convert(documents, m_dir.path()), QString());

    // Reading starts only after the conversion of the whole list has succeeded. From here on a
    // failed check does not stop the loop, so one run reports on all the templates.
    for (const TemplateCase& c : others) {
        const QString pdf = PdfText(Out(QString::fromUtf8(c.file).replace(QStringLiteral(".doc"), QStringLiteral(".pdf"))));
        for (const std::string& name : c.variables)
            EXPECT_TRUE(pdf.contains(Value(name).simplified())) << c.file << " " << name << " in: " << pdf.toStdString();
        for (const char* phrase : c.phrases)
            EXPECT_TRUE(pdf.contains(QString::fromUtf8(phrase))) << c.file << " " << phrase;
        EXPECT_FALSE(pdf.contains(QStringLiteral("«"))) << c.file;
    }
}

}  // namespace
