// Templates that are not there or are no word package, saving under a bare
// name, and what a document made from a template is saved as.
#include "DocxFixture.h"

#include "SuitePaths.h"
#include "WordError.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

namespace {

TEST_F(WordTest, TemplateThatCannotBeLoadedGivesTheModulesMessage)
{
    QFile text(Path(QStringLiteral("VRTexto.doc")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("{\\rtf1 documento de otro formato}");
    text.close();
    WriteZip(Path(QStringLiteral("VRSinDocumento.doc")), {{"[Content_Types].xml", "<Types/>"}});
    const QString folder = MapSuitePath(QStringLiteral("C:\\Varnel\\Nubo\\nm\\wrk"));
    for (const char* name : {"VRCesadef.doc", "VRTexto.doc", "VRSinDocumento.doc"}) {
        try {
            m_app.Documents().Add(Path(QString::fromLatin1(name)));
            ADD_FAILURE() << name;
        } catch (const EOleException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("No se Cargo el Archivo de Word ") + QString::fromLatin1(name)
                                       + QStringLiteral("Verifique que la plantilla este en la ruta ") + folder);
        }
    }
    EXPECT_EQ(m_app.Documents().Count(), 0);
}

TEST_F(WordTest, DocumentFromATemplateIsSavedAsADocument)
{
    TemplateSpec spec;
    spec.mainContentType = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
    TWordDocument doc = NewDocument(spec);
    EXPECT_EQ(m_app.Documents().Item(1).Name(), doc.Name());
    const SavedPackage saved = SaveAndRead(doc);
    const std::string& types = saved.parts.at("[Content_Types].xml");
    EXPECT_NE(types.find("document.main+xml"), std::string::npos);
    EXPECT_EQ(types.find("template.main+xml"), std::string::npos);
}

TEST_F(WordTest, SaveAsPlacesBareNamesInTheDocumentsFolder)
{
    struct Case { QString given; QString file; };
    const Case cases[] = {
        {QStringLiteral("Resolución PÉREZ ANA vnmtest"), QStringLiteral("Resolución PÉREZ ANA vnmtest.docx")},
        {QStringLiteral("../fuera/vnmtest"), QStringLiteral(".._fuera_vnmtest.docx")},
        {QStringLiteral("Datos vnmtest.doc"), QStringLiteral("Datos vnmtest.doc")},
    };
    TWordDocument doc = NewDocument();
    for (const Case& c : cases) {
        doc.SaveAs(c.given);
        const QString expected = PersonalDocumentsFolder() + QLatin1Char('/') + c.file;
        EXPECT_EQ(doc.FullName(), expected);
        EXPECT_EQ(doc.Name(), c.file);
        EXPECT_TRUE(QFileInfo::exists(expected));
        QFile::remove(expected);
    }
}

TEST_F(WordTest, ClosedDocumentsAndQuitApplicationsRefuseWork)
{
    TWordDocument first = NewDocument();
    TWordDocument second = m_app.Documents().Add(Path(QStringLiteral("VRPlantilla.doc")));
    EXPECT_EQ(m_app.Documents().Count(), 2);
    second.Close(false);
    EXPECT_EQ(m_app.Documents().Count(), 1);
    EXPECT_EQ(m_app.ActiveDocument().Name(), first.Name());
    EXPECT_THROW(second.Paragraphs().Last(), EOleException);
    m_app.Quit();
    EXPECT_THROW(first.Range(), EOleException);
    EXPECT_THROW(m_app.Documents().Add(Path(QStringLiteral("VRPlantilla.doc"))), EOleException);
}

}  // namespace

namespace {

TEST_F(WordTest, SuiteWindowsPathsMapBelowTheSuiteFolder)
{
    const QByteArray before = qgetenv("VARNEL_HOME");
    qputenv("VARNEL_HOME", m_dir.path().toUtf8());
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("Nubo/nm/wrk"))));
    WriteTemplate(Path(QStringLiteral("Nubo/nm/wrk/VRCesapar.doc")), TemplateSpec());
    TWordDocument doc = m_app.Documents().Add(QStringLiteral("C:\\Varnel\\Nubo\\nm\\wrk\\VRCesapar.doc"));
    doc.MailMerge().CreateDataSource(QStringLiteral("C:\\Varnel\\Nubo\\nm\\wrk\\DataDocADMIN.doc"), QStringLiteral("a,b"));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("Nubo/nm/wrk/DataDocADMIN.doc"))));
    TWordDocument source = m_app.Documents().Open(QStringLiteral("c:\\varnel\\nubo\\nm\\wrk\\DataDocADMIN.doc"));
    EXPECT_EQ(source.Tables().Item(1).Rows().Count(), 2);
    if (before.isNull())
        qunsetenv("VARNEL_HOME");
    else
        qputenv("VARNEL_HOME", before);
}

}  // namespace
