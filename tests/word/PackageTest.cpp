// Templates that are not there or are no word package, saving under a bare
// name, and what a document made from a template is saved as.
#include "DocxFixture.h"

#include "DocxPackage.h"
#include "SuitePaths.h"
#include "WordError.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

namespace {

// Three templates are refused for different reasons: VRCesadef.doc is not written here,
// VRTexto.doc holds RTF text under a .doc name, and VRSinDocumento.doc is a real zip without
// word/document.xml. Each must end in the same EOleException text.
TEST_F(WordTest, TemplateThatCannotBeLoadedGivesTheModulesMessage)
{
    QFile text(Path(QStringLiteral("VRTexto.doc")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("{\\rtf1 documento de otro formato}");
    text.close();
    WriteZip(Path(QStringLiteral("VRSinDocumento.doc")), {{"[Content_Types].xml", "<Types/>"}});
    // The message names the mapped suite folder, not the test folder the template was asked from,
    // so the expected text goes through MapSuitePath as well.
    const QString folder = MapSuitePath(QStringLiteral("C:\\Varnel\\Nubo\\nm\\wrk"));
    for (const char* name : {"VRCesadef.doc", "VRTexto.doc", "VRSinDocumento.doc"}) {
        try {
            m_app.Documents().Add(Path(QString::fromLatin1(name)));
            ADD_FAILURE() << name;
        } catch (const EOleException& e) {
            // The whole text is compared, joins included: the file name is followed directly by
            // "Verifique".
            EXPECT_EQ(e.Message(), QStringLiteral("No se Cargo el Archivo de Word ") + QString::fromLatin1(name)
                                       + QStringLiteral("Verifique que la plantilla este en la ruta ") + folder);
        }
    }
    // A refused Add must leave no entry behind in the collection.
    EXPECT_EQ(m_app.Documents().Count(), 0);
}

// The archive's own record of a part's size, as a crafted file may state it.
void ForgeDeclaredSize(const QString& path, const QByteArray& part, quint32 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Walks the zip's central directory by its entry signature. Within an entry the uncompressed
    // size starts at byte 24, the name length at 28 and the name itself at 46.
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4)) {
        // Zip numbers are little-endian, and the quint8 casts keep a byte above 0x7f from turning
        // negative. For "word/document.xml" the bytes 0x11 and 0x00 give 17.
        const quint16 nameLength = quint8(bytes[at + 28]) | quint16(quint8(bytes[at + 29])) << 8;
        if (bytes.mid(at + 46, nameLength) != part)
            continue;
        // Lowest byte first: 0xF0000000 is stored as 00 00 00 F0.
        for (int i = 0; i < 4; ++i)
            bytes[at + 24 + i] = char((size >> (8 * i)) & 0xff);
    }
    // The patch overwrites four bytes in place and the length stays the same, so writing from the
    // start replaces the old content exactly.
    file.seek(0);
    file.write(bytes);
}

TEST_F(WordTest, CraftedTemplatesGiveTheModulesMessage)
{
    // Opening tags first, then as many closing tags, so the body is balanced XML nested 100,000
    // deep.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<w:sdt>";
    for (int i = 0; i < 100000; ++i)
        deep += "</w:sdt>";
    WriteTemplate(Path(QStringLiteral("VRProfundo.doc")), WithBody(deep));
    // Two megabytes that deflate a thousandfold: the way a bomb is made.
    WriteTemplate(Path(QStringLiteral("VRBomba.doc")), WithBody(Para(std::string(2 << 20, 'a'))));
    // Starts as an ordinary small template; just the size recorded for its main part is altered
    // afterwards.
    WriteTemplate(Path(QStringLiteral("VRTamano.doc")), WithBody(Para("texto")));
    ForgeDeclaredSize(Path(QStringLiteral("VRTamano.doc")), "word/document.xml", 0xF0000000u);
    const QString folder = MapSuitePath(QStringLiteral("C:\\Varnel\\Nubo\\nm\\wrk"));
    for (const char* name : {"VRProfundo.doc", "VRBomba.doc", "VRTamano.doc"}) {
        SCOPED_TRACE(name);
        try {
            m_app.Documents().Add(Path(QString::fromLatin1(name)));
            ADD_FAILURE() << name << " was opened";
        } catch (const EOleException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("No se Cargo el Archivo de Word ") + QString::fromLatin1(name)
                                       + QStringLiteral("Verifique que la plantilla este en la ruta ") + folder);
        }
    }
    // A template as deep and as large as real ones still opens.
    std::string nested = "<w:p><w:r><w:t>x</w:t></w:r></w:p>";
    // Each turn wraps the previous string in two elements, so 40 turns put the paragraph 80 levels
    // down.
    for (int i = 0; i < 40; ++i)
        nested = "<w:sdt><w:sdtContent>" + nested + "</w:sdtContent></w:sdt>";
    // 200,000 equal letters compress very well, but the part stays below one MiB, where the ratio
    // is not counted.
    WriteTemplate(Path(QStringLiteral("VRReal.doc")), WithBody(nested + Para(std::string(200000, 'b'))));
    EXPECT_NO_THROW(m_app.Documents().Add(Path(QStringLiteral("VRReal.doc"))));
}

// The rows step over one limit at a time: a ratio of about 200 for parts above 1 MiB, 64 MiB for a
// single part, and 160 MiB for the total.
TEST(PackageLimits, SizesAndRatiosOfAPart)
{
    struct Case {
        int64_t size, compressed, total;
        bool allowed;
    };
    const int64_t mib = 1 << 20;
    // For 20 MiB, 20971520 / 200 truncates to 104857. One byte more gives a ratio just under 200
    // and passes; one byte less gives just over 200 and fails. In the size and total rows the
    // ratio is 2 or lower, so it cannot be what refuses them.
    const Case cases[] = {
        {0, 0, 0, true},
        {mib, 10, mib, true},                      // small parts may compress without bound
        {mib + 1, 10, mib + 1, false},             // beyond it the ratio counts
        {20 * mib, 20 * mib / 200 + 1, 20 * mib, true},
        {20 * mib, 20 * mib / 200 - 1, 20 * mib, false},
        {64 * mib, 32 * mib, 64 * mib, true},
        {64 * mib + 1, 64 * mib, 64 * mib + 1, false},
        {10 * mib, 5 * mib, 160 * mib, true},
        {10 * mib, 5 * mib, 160 * mib + 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocxPackage::WithinLimits(c.size, c.compressed, c.total), c.allowed)
            << c.size << " in " << c.compressed << ", " << c.total << " in all";
}

// The main part arrives with the template content type and has to leave with the document one.
TEST_F(WordTest, DocumentFromATemplateIsSavedAsADocument)
{
    TemplateSpec spec;
    spec.mainContentType = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
    TWordDocument doc = NewDocument(spec);
    // Item counts from 1, so the first document made is Item(1).
    EXPECT_EQ(m_app.Documents().Item(1).Name(), doc.Name());
    doc.Variables().Add(QStringLiteral("numreso"), QStringLiteral("25"));  // written into: saved under its name
    const SavedPackage saved = SaveAndRead(doc);
    const std::string& types = saved.parts.at("[Content_Types].xml");
    // Both searches are needed: one shows that the document type was written, the other that the
    // template type did not stay beside it.
    EXPECT_NE(types.find("document.main+xml"), std::string::npos);
    EXPECT_EQ(types.find("template.main+xml"), std::string::npos);
}

TEST_F(WordTest, SaveAsPlacesBareNamesInTheDocumentsFolder)
{
    struct Case { QString given; QString file; };
    // A name without an extension gets .docx, while a given .doc is kept. In the second row "../"
    // turns into two underscores and the later "/" into one, so the name cannot climb out of the
    // folder.
    const Case cases[] = {
        {QStringLiteral("Resolución PÉREZ ANA vnmtest"), QStringLiteral("Resolución PÉREZ ANA vnmtest.docx")},
        {QStringLiteral("../fuera/vnmtest"), QStringLiteral("__fuera_vnmtest.docx")},
        {QStringLiteral("Datos vnmtest.doc"), QStringLiteral("Datos vnmtest.doc")},
    };
    TWordDocument doc = NewDocument();
    doc.Variables().Add(QStringLiteral("numreso"), QStringLiteral("25"));  // written into: saved under its name
    for (const Case& c : cases) {
        // The same document is saved three times, so its Name and FullName have to follow the
        // latest save.
        doc.SaveAs(c.given);
        const QString expected = PersonalDocumentsFolder() + QLatin1Char('/') + c.file;
        EXPECT_EQ(doc.FullName(), expected);
        EXPECT_EQ(doc.Name(), c.file);
        EXPECT_TRUE(QFileInfo::exists(expected));
        // A file left here would satisfy the existence check of a later run even if nothing had
        // been saved.
        QFile::remove(expected);
    }
}

TEST_F(WordTest, ClosedDocumentsAndQuitApplicationsRefuseWork)
{
    TWordDocument first = NewDocument();
    TWordDocument second = m_app.Documents().Add(Path(QStringLiteral("VRPlantilla.doc")));
    EXPECT_EQ(m_app.Documents().Count(), 2);
    // Closing the second document must make the first one active again, while the handle to the
    // closed one still exists and has to throw when used.
    second.Close(false);
    EXPECT_EQ(m_app.Documents().Count(), 1);
    EXPECT_EQ(m_app.ActiveDocument().Name(), first.Name());
    EXPECT_THROW(second.Paragraphs().Last(), EOleException);
    // Quit comes last because it ends the documents too: first was never closed, yet its handle
    // must refuse work from here on.
    m_app.Quit();
    EXPECT_THROW(first.Range(), EOleException);
    EXPECT_THROW(m_app.Documents().Add(Path(QStringLiteral("VRPlantilla.doc"))), EOleException);
}

}  // namespace

namespace {

TEST_F(WordTest, SuiteWindowsPathsMapBelowTheSuiteFolder)
{
    // Kept so that the variable can be put back at the end; the whole process shares it.
    const QByteArray before = qgetenv("VARNEL_HOME");
    // The test folder now stands in for C:\Varnel, so the Windows paths below resolve to
    // Nubo/nm/wrk inside it.
    qputenv("VARNEL_HOME", m_dir.path().toUtf8());
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("Nubo/nm/wrk"))));
    WriteTemplate(Path(QStringLiteral("Nubo/nm/wrk/VRCesapar.doc")), TemplateSpec());
    TWordDocument doc = m_app.Documents().Add(QStringLiteral("C:\\Varnel\\Nubo\\nm\\wrk\\VRCesapar.doc"));
    doc.MailMerge().CreateDataSource(QStringLiteral("C:\\Varnel\\Nubo\\nm\\wrk\\DataDocADMIN.doc"), QStringLiteral("a,b"));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("Nubo/nm/wrk/DataDocADMIN.doc"))));
    // Drive, root and folders are in lower case here, yet must reach the file just created under
    // Nubo.
    TWordDocument source = m_app.Documents().Open(QStringLiteral("c:\\varnel\\nubo\\nm\\wrk\\DataDocADMIN.doc"));
    // The field list "a,b" alone has to yield a table of two rows.
    EXPECT_EQ(source.Tables().Item(1).Rows().Count(), 2);
    // qgetenv gives a null array for an unset variable, which is then unset again rather than set
    // to an empty value.
    if (before.isNull())
        qunsetenv("VARNEL_HOME");
    else
        qputenv("VARNEL_HOME", before);
}

}  // namespace
