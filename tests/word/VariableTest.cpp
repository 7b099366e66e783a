// Document variables in the settings part and the DOCVARIABLE results that
// Fields.Update writes, in the body and in the footer.
#include "DocxFixture.h"

#include "DateUtils.h"
#include "FormatSettings.h"
#include "WordError.h"

namespace {

// Sets document variables, runs the field update and compares what the saved package shows in
// place of each field. The fixture's template holds one field to a paragraph, so the paragraphs'
// texts can be compared as a list with the expected results. Adding a variable changes only the
// stored values; the visible results change when Fields().Update() runs, which must come after the
// variables are added. Other tests look at the settings part itself, at values with line or
// paragraph breaks, and at a template without settings.
class VariableTest : public WordTest {
protected:
    void SetUp() override
    {
        TemplateSpec spec;
        // Covers the ways a field may be written: with a switch, as a simple field, with a quoted
        // name and with a lower-case keyword. Of the last two fields, one names a variable that is
        // never added and the other is a page number, which the update must leave alone.
        spec.body = "<w:p>" + ComplexDocVar("DOCVARIABLE numreso \\* MERGEFORMAT", "XX") + "</w:p>"
            "<w:p>" + SimpleDocVar("DOCVARIABLE fecreso", "YY") + "</w:p>"
            "<w:p>" + ComplexDocVar("DOCVARIABLE \"Seccional\"", "ZZ") + "</w:p>"
            "<w:p>" + ComplexDocVar("docvariable NomEmple", "WW") + "</w:p>"
            "<w:p>" + ComplexDocVar("DOCVARIABLE nadie", "VV") + "</w:p>"
            "<w:p>" + ComplexDocVar("PAGE", "1") + "</w:p><w:p/>";
        spec.footer = "<w:p>" + ComplexDocVar("DOCVARIABLE infosec", "pie") + "</w:p>";
        m_doc = NewDocument(spec);
    }
    // The field results of the body's paragraphs, in order.
    QStringList Results(const SavedPackage& saved, const std::string& part, const char* root)
    {
        pugi::xml_document xml;
        pugi::xml_node node = saved.Xml(part, xml);
        // In the document part the paragraphs lie one level below the root, in w:body; in the
        // footer part they are children of the root itself.
        if (std::string(root) == "w:body")
            node = node.child("w:body");
        QStringList texts;
        // Empty paragraphs are kept as empty strings, so positions in the list match positions in
        // the template.
        for (pugi::xml_node p = node.child("w:p"); p; p = p.next_sibling("w:p"))
            texts << TextOf(p);
        return texts;
    }

    TWordDocument m_doc;
};

TEST_F(VariableTest, UpdateWritesEachFieldResult)
{
    TWordVariables vars = m_doc.Variables();
    vars.Add(QStringLiteral("numreso"), QStringLiteral("25"));
    vars.Add(QStringLiteral("fecreso"), QStringLiteral("05 de marzo de 2013"));
    // "\r\n" is a line break within the paragraph, read back as "\v"; a lone "\r" would split the
    // paragraph instead.
    vars.Add(QStringLiteral("Seccional"), QStringLiteral("DIRECCIÓN SECCIONAL\r\nBOGOTÁ"));
    // The markup characters must be escaped on writing to come back as the same text.
    vars.Add(QStringLiteral("NomEmple"), QStringLiteral("ANA & <PÉREZ>"));
    vars.Add(QStringLiteral("infosec"), QStringLiteral("Calle 1 Conmutador -  555"));
    m_doc.Fields().Update();
    const SavedPackage saved = SaveAndRead(m_doc);

    // The variable nobody added yields the error text, PAGE keeps its cached "1", and the last
    // entry is the template's empty closing paragraph.
    const QStringList expected = {QStringLiteral("25"), QStringLiteral("05 de marzo de 2013"),
                                  QStringLiteral("DIRECCIÓN SECCIONAL\vBOGOTÁ"), QStringLiteral("ANA & <PÉREZ>"),
                                  QStringLiteral("¡Error! No se ha suministrado ninguna variable de documento."),
                                  QStringLiteral("1"), QString()};
    EXPECT_EQ(Results(saved, "word/document.xml", "w:body"), expected);
    EXPECT_EQ(Results(saved, "word/footer1.xml", "w:ftr"), QStringList{QStringLiteral("Calle 1 Conmutador -  555")});

    // The field codes stay, so Word can update them again.
    pugi::xml_document xml;
    pugi::xml_node body = saved.Xml("word/document.xml", xml).child("w:body");
    // Four DOCVARIABLE fields and PAGE are complex ones; the fecreso field is the only simple one.
    EXPECT_EQ(All(body, ".//w:instrText").size(), 5u);
    EXPECT_EQ(All(body, ".//w:fldSimple").size(), 1u);
    // The result keeps the look of the cached one.
    EXPECT_TRUE(body.first_child().select_node(".//w:r[w:t]/w:rPr/w:b"));
}

// A value with ends of paragraph becomes paragraphs of the document in the
// field's place, with the text around the field before and after them.
TEST_F(WordTest, AValueWithParagraphsSplitsItsParagraph)
{
    struct Case { const char* name; std::string field; QString value; QStringList paragraphs; };
    // A "\r" at the start leaves "Antes " alone in its paragraph, and one at the end does the same
    // for " después". With "uno\rdos" the outer pieces join the surrounding text, giving "Antes
    // uno" and "dos después". Two in a row leave an empty paragraph between them.
    const Case cases[] = {
        {"complex, blank lines around", ComplexDocVar("DOCVARIABLE parrafo3", "XX"), QStringLiteral("\rQue conforme.\r"),
         {QStringLiteral("Antes "), QStringLiteral("Que conforme."), QStringLiteral(" después")}},
        {"complex, text on both sides", ComplexDocVar("DOCVARIABLE parrafo3", "XX"), QStringLiteral("uno\rdos"),
         {QStringLiteral("Antes uno"), QStringLiteral("dos después")}},
        {"simple", SimpleDocVar("DOCVARIABLE parrafo3", "XX"), QStringLiteral("uno\r\rtres"),
         {QStringLiteral("Antes uno"), QString(), QStringLiteral("tres después")}},
        {"memo lines stay lines", ComplexDocVar("DOCVARIABLE parrafo3", "XX"), QStringLiteral("uno\r\ndos"),
         {QStringLiteral("Antes uno\vdos después")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemplateSpec spec;
        // The paragraph with the field carries an alignment and the closing one has none, so
        // counting w:jc later counts just the pieces of the split.
        spec.body = "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:r><w:t xml:space=\"preserve\">Antes </w:t></w:r>" + c.field
            + "<w:r><w:t xml:space=\"preserve\"> después</w:t></w:r></w:p><w:p/>";
        TWordDocument doc = NewDocument(spec);
        doc.Variables().Add(QStringLiteral("parrafo3"), c.value);
        doc.Fields().Update();
        const SavedPackage saved = SaveAndRead(doc);
        pugi::xml_document xml;
        pugi::xml_node body = saved.Xml("word/document.xml", xml).child("w:body");
        // The extra empty string stands for the closing paragraph of the template.
        EXPECT_EQ(BodyParagraphs(body), c.paragraphs + QStringList{QString()});
        // Each new paragraph keeps the alignment of the one it came from.
        EXPECT_EQ(All(body, "w:p/w:pPr/w:jc").size(), size_t(c.paragraphs.size()));
    }
}

TEST_F(VariableTest, WithoutUpdateTheCachedResultsStay)
{
    m_doc.Variables().Add(QStringLiteral("numreso"), QStringLiteral("25"));
    const SavedPackage saved = SaveAndRead(m_doc);
    EXPECT_EQ(Results(saved, "word/document.xml", "w:body").first(), QStringLiteral("XX"));
}

TEST_F(VariableTest, VariablesGoToSettingsInSchemaOrder)
{
    m_doc.Variables().Add(QStringLiteral("numreso"), QStringLiteral(" "));
    m_doc.Variables().Add(QStringLiteral("infosec"), QString());
    // Names are compared without regard to case. The entry keeps its first spelling and its place,
    // and only the value changes, so two variables are saved and not three.
    m_doc.Variables().Add(QStringLiteral("NUMRESO"), QStringLiteral("7"));  // same variable, new value
    const SavedPackage saved = SaveAndRead(m_doc);
    pugi::xml_document xml;
    pugi::xml_node settings = saved.Xml("word/settings.xml", xml);
    const auto vars = All(settings, "w:docVars/w:docVar");
    ASSERT_EQ(vars.size(), 2u);
    EXPECT_STREQ(vars[0].attribute("w:name").value(), "numreso");
    EXPECT_STREQ(vars[0].attribute("w:val").value(), "7");
    // An empty value is still a variable: it is written with an empty w:val and not dropped.
    EXPECT_STREQ(vars[1].attribute("w:val").value(), "");
    // w:docVars sits after w:compat and before w:rsids.
    EXPECT_STREQ(settings.child("w:docVars").previous_sibling().name(), "w:compat");
    EXPECT_STREQ(settings.child("w:docVars").next_sibling().name(), "w:rsids");
}

TEST_F(VariableTest, ValuesOfOtherTypesBecomeText)
{
    struct Case { const char* name; Variant value; QString text; };
    const Case cases[] = {
        {"entero", Variant(15), QStringLiteral("15")},
        {"corto", Variant::SmallInt(3), QStringLiteral("3")},
        {"fecha", Variant::Date(EncodeDate(2013, 3, 5)), DateToStr(EncodeDate(2013, 3, 5))},
        {"texto", Variant(QStringLiteral("según ")), QStringLiteral("según ")},
    };
    for (const Case& c : cases) {
        m_doc.Variables().Add(QString::fromLatin1(c.name), c.value);
        // Looked up in upper case although added in lower case, since the case of a name does not
        // matter here either.
        EXPECT_EQ(m_doc.Variables().Item(QString::fromLatin1(c.name).toUpper()).Value(), c.text) << c.name;
    }
    EXPECT_EQ(m_doc.Variables().Count(), 4);
    // Asking for a variable that was never added raises; it does not create an empty one.
    EXPECT_THROW(m_doc.Variables().Item(QStringLiteral("ninguna")), EOleException);
}

TEST_F(WordTest, SettingsPartIsCreatedWhenTheTemplateHasNone)
{
    TemplateSpec spec;
    // With no settings part in the template, saving has to create one for the variables.
    spec.withSettings = false;
    spec.body = "<w:p>" + ComplexDocVar("DOCVARIABLE infosec", "x") + "</w:p>";
    TWordDocument doc = NewDocument(spec);
    doc.Variables().Add(QStringLiteral("infosec"), QStringLiteral("valor"));
    doc.Fields().Update();
    const SavedPackage saved = SaveAndRead(doc);
    ASSERT_TRUE(saved.Has("word/settings1.xml"));
    // A new part must be both declared among the content types and linked from the document's
    // relationships, or a reader of the package would not find it.
    EXPECT_NE(saved.parts.at("[Content_Types].xml").find("/word/settings1.xml"), std::string::npos);
    EXPECT_NE(saved.parts.at("word/_rels/document.xml.rels").find("settings1.xml"), std::string::npos);
    pugi::xml_document xml;
    EXPECT_STREQ(saved.Xml("word/settings1.xml", xml).select_node("w:docVars/w:docVar").node().attribute("w:val").value(), "valor");
}

}  // namespace
