// The file a document saved under a bare name gets: a name that stays in the
// documents folder whatever text it came from, and never one already taken.
#include "DocxFixture.h"

#include "DocumentState.h"
#include "SuitePaths.h"
#include "WordError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Runs each test with the home folder variables pointing into the fixture's temporary folder, so
// that a bare name given to SaveAs ends up in a Documents folder the test can inspect and which
// goes away with it.
class DocumentNameTest : public WordTest {
protected:
    void SetUp() override
    {
        // The old values have to be read before the first qputenv below, because TearDown puts
        // back exactly what is stored here.
        for (const char* v : {"HOME", "XDG_CONFIG_HOME"})
            m_saved.emplace_back(v, qgetenv(v));
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", Path(QStringLiteral(".config")).toUtf8());
        qputenv("VNM_OPEN_COMMAND", "/bin/true {file}");
        // A fatal failure in SetUp keeps the test body from running, so no test saves into a
        // documents folder outside the temporary one.
        ASSERT_EQ(PersonalDocumentsFolder(), Path(QStringLiteral("Documents")));
        // The last, empty paragraph is the one Written fills; the text before it stays in every
        // document made from this template.
        WriteTemplate(Path(QStringLiteral("VRPlantilla.doc")), WithBody(Para("plantilla") + "<w:p/>"));
    }
    void TearDown() override
    {
        for (const auto& [name, value] : m_saved)
            qputenv(name, value);
        qunsetenv("VNM_OPEN_COMMAND");
    }
    QString Documents(const QString& file) const { return Path(QStringLiteral("Documents/") + file); }
    TWordDocument Written(const QString& text)
    {
        // Writing into the last paragraph matters as well as the text: a document left as the
        // template made it is held aside by SaveAs, with no file on disk yet.
        TWordDocument doc = m_app.Documents().Add(Path(QStringLiteral("VRPlantilla.doc")));
        doc.Paragraphs().Last().Range().Text(text + QStringLiteral("\r"));
        return doc;
    }
    static QByteArray Bytes(const QString& path)
    {
        // A file that cannot be opened reads as an empty array, so comparing it with the bytes of
        // a saved document fails.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::vector<std::pair<const char*, QByteArray>> m_saved;
};

TEST(DocumentFileName, AnyTextBecomesANameInsideTheFolder)
{
    struct Case { QString text; QString name; };
    // A separator, a control character and a leading dot each become one underscore, and a whole
    // ".." between separators becomes one too: "a/../b" gives "a", three underscores, "b". Dots
    // after the first letter and the colon stay. The control character literal is split because a
    // hex escape takes all hex digits that follow, and "d", "e" and "f" are such digits.
    const Case cases[] = {
        {QStringLiteral("JOSE PÉREZ"), QStringLiteral("JOSE PÉREZ")},
        {QStringLiteral("Certificado... ANA RUIZ"), QStringLiteral("Certificado... ANA RUIZ")},
        {QStringLiteral("/some/dir/x RUIZ"), QStringLiteral("_some_dir_x RUIZ")},
        {QStringLiteral("../../x RUIZ"), QStringLiteral("____x RUIZ")},
        {QStringLiteral("..\\..\\x"), QStringLiteral("____x")},
        {QStringLiteral("a/../b"), QStringLiteral("a___b")},
        {QStringLiteral(".hidden RUIZ"), QStringLiteral("_hidden RUIZ")},
        {QStringLiteral("...x"), QStringLiteral("___x")},
        {QStringLiteral(".."), QStringLiteral("_")},
        {QStringLiteral("."), QStringLiteral("_")},
        {QStringLiteral(""), QStringLiteral("_")},
        {QStringLiteral("C:\\Varnel\\Version\\x"), QStringLiteral("C:_Varnel_Version_x")},
        {QString::fromUtf8("a\tb\nc\x01" "d\x7f" "e\xc2\x85" "f"), QStringLiteral("a_b_c_d_e_f")},
        {QStringLiteral("JOSE..PEREZ"), QStringLiteral("JOSE..PEREZ")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DocumentFileName(c.text), c.name) << c.text.toStdString();
        // Ties the two functions together: whatever name the first one makes, the folder check of
        // the second must accept it.
        EXPECT_TRUE(DocumentState::LiesIn(QStringLiteral("/docs/") + DocumentFileName(c.text), QStringLiteral("/docs")))
            << c.text.toStdString();
    }
}

TEST(DocumentFileName, TheFolderCheckRefusesEveryPathThatLeavesIt)
{
    struct Case { const char* path; bool inside; };
    // Doubled slashes and "." segments are harmless, while a subfolder, a hidden name and the
    // folder itself are refused. "/docsx/y.docx" shows that a shared text prefix is not enough.
    const Case cases[] = {
        {"/docs/x.docx", true},         {"/docs/./x.docx", true},     {"/docs//x.docx", true},
        {"/docs/../x.docx", false},     {"/docs/sub/x.docx", false},  {"/docsx/y.docx", false},
        {"/docs/.x.docx", false},       {"/docs/..", false},          {"/docs/", false},
        {"/other/x.docx", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DocumentState::LiesIn(QString::fromLatin1(c.path), QStringLiteral("/docs")), c.inside) << c.path;
}

// Any text made a document's name and given to SaveAs: the file is in the
// documents folder, and nothing is written where the text points. A bare
// name is cleaned by SaveAs itself.
TEST_F(DocumentNameTest, ANameNeverLeavesTheDocumentsFolder)
{
    // A sibling of Documents, so "../fuera/x" would land here if it were followed from the
    // documents folder.
    const QString outside = Path(QStringLiteral("fuera"));
    ASSERT_TRUE(QDir().mkpath(outside));
    struct Case { QString text; bool bare; };
    // The flag tells whether the text is also given to SaveAs as it is; the two full paths go only
    // through DocumentFileName.
    const Case cases[] = {{outside + QStringLiteral("/x"), false}, {QStringLiteral("../fuera/x"), true},
                          {QStringLiteral(".oculto"), true}, {QStringLiteral("x\ty"), true},
                          {QStringLiteral("C:\\Varnel\\Version\\x"), false}};
    for (const Case& c : cases) {
        // The order sets the expected names: ".oculto" gives "_oculto.docx" in the first round and
        // "_oculto (2).docx" in the second.
        for (const bool bare : {false, true}) {
            if (bare && !c.bare)
                continue;
            TWordDocument doc = Written(c.text);
            doc.SaveAs(bare ? c.text : DocumentFileName(c.text));
            // The bare text is saved second, beside the first file.
            const QString expected = Documents(DocumentFileName(c.text) + (bare ? QStringLiteral(" (2).docx") : QStringLiteral(".docx")));
            EXPECT_EQ(doc.FullName(), expected);
            EXPECT_TRUE(QFileInfo::exists(expected)) << expected.toStdString();
            doc.Close(false);
        }
    }
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(QDir(Path(QStringLiteral("Documents"))).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

// A second document of a name already on disk goes beside it, the next free
// name each time; the earlier files stay as they were.
TEST_F(DocumentNameTest, ANameOnDiskTakesTheNextFreeOne)
{
    struct Case { QString name; QStringList files; };
    // The number goes before a real extension, as in "Datos (2).doc", but the dots of
    // "Certificado... " start none. That name keeps its trailing blank, hence two blanks before
    // "(2)".
    const Case cases[] = {
        {QStringLiteral("ANA RUIZ"), {"ANA RUIZ.docx", "ANA RUIZ (2).docx", "ANA RUIZ (3).docx"}},
        {QStringLiteral("Certificado... "), {"Certificado... .docx", "Certificado...  (2).docx", "Certificado...  (3).docx"}},
        {QStringLiteral("Datos.doc"), {"Datos.doc", "Datos (2).doc", "Datos (3).doc"}},
    };
    for (const Case& c : cases) {
        QStringList got;
        QList<QByteArray> bytes;
        for (int i = 0; i < c.files.size(); ++i) {
            // The text differs each round, so a later save that overwrote an earlier file would
            // change its bytes.
            TWordDocument doc = Written(QStringLiteral("versión %1").arg(i));
            doc.SaveAs(c.name);
            got << QFileInfo(doc.FullName()).fileName();
            bytes << Bytes(doc.FullName());
            doc.Close(false);
        }
        EXPECT_EQ(got, c.files);
        // Compared only after the last save, to catch damage done by any of them.
        for (int i = 0; i < c.files.size(); ++i)
            EXPECT_EQ(Bytes(Documents(c.files[i])), bytes[i]) << c.files[i].toStdString();
    }
}

// What holds a name besides a file: a link to nowhere, and another
// document's save still held aside; the document's own file does not.
TEST_F(DocumentNameTest, ALinkOrAPendingSaveHoldsTheName)
{
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("Documents"))));
    // QFileInfo::exists follows links and reports false for this one, so a plain existence test
    // would take the name for free.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("nada")), Documents(QStringLiteral("LINK.docx"))));
    TWordDocument linked = Written(QStringLiteral("uno"));
    linked.SaveAs(QStringLiteral("LINK"));
    EXPECT_EQ(linked.FullName(), Documents(QStringLiteral("LINK (2).docx")));
    // Saving through the link would have created its target.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("nada"))));

    // Added without Written, since an untouched document is what makes SaveAs hold the save back.
    TWordDocument pending = m_app.Documents().Add(Path(QStringLiteral("VRPlantilla.doc")));
    pending.SaveAs(QStringLiteral("PENDIENTE"));   // nothing written into: held aside
    ASSERT_FALSE(QFileInfo::exists(Documents(QStringLiteral("PENDIENTE.docx"))));
    TWordDocument second = Written(QStringLiteral("dos"));
    second.SaveAs(QStringLiteral("PENDIENTE"));
    EXPECT_EQ(second.FullName(), Documents(QStringLiteral("PENDIENTE (2).docx")));
    // Saved again under its own name, a document keeps it.
    second.SaveAs(QStringLiteral("PENDIENTE (2)"));
    EXPECT_EQ(second.FullName(), Documents(QStringLiteral("PENDIENTE (2).docx")));
    // The second document was saved in the meantime, yet the name still belongs to the one that
    // claimed it first.
    pending.SaveAs(QStringLiteral("PENDIENTE"));
    EXPECT_EQ(pending.FullName(), Documents(QStringLiteral("PENDIENTE.docx")));
}

}  // namespace
