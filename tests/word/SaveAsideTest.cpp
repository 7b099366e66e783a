// A document saved under its name before anything is written into it: that
// save is held aside, the file under the name comes only with the complete
// document, and a document given up leaves an earlier file of the name alone.
#include "DocxFixture.h"

#include "DocumentState.h"
#include "WordError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <optional>

namespace {

// Gives each test a two-paragraph template and harmless commands for showing, converting and
// printing. The tests then judge a save by what is on disk: UnderTheName reads the file a user
// would see, and LeftAside lists the held-back copies next to it.
class SaveAsideTest : public WordTest {
protected:
    void SetUp() override
    {
        // Showing opens nothing; "converting" copies the package into the out folder.
        QFile convert(Path(QStringLiteral("convert.sh")));
        ASSERT_TRUE(convert.open(QIODevice::WriteOnly));
        // For "x/Juan Pérez.docx" and the folder "out" this writes "out/Juan Pérez.pdf". The inner
        // quotes keep a name with a space in one piece.
        convert.write("#!/bin/sh\ncp \"$1\" \"$2/$(basename \"$1\" .docx).pdf\"\n");
        // Closing flushes the script to disk before a command can run it.
        convert.close();
        qputenv("VNM_OPEN_COMMAND", "/bin/true {file}");
        // Started through /bin/sh, the script needs no execute permission.
        qputenv("VNM_PDF_COMMAND", ("/bin/sh \"" + Path(QStringLiteral("convert.sh")) + "\" {file} {outdir}").toUtf8());
        qputenv("VNM_PRINT_COMMAND", "/bin/true {file}");
        // The empty last paragraph is the one the tests fill: the body reads "plantilla|" before
        // and "plantilla|lleno" after.
        WriteTemplate(Path(QStringLiteral("VRPlantilla.doc")), WithBody(Para("plantilla") + "<w:p/>"));
    }
    void TearDown() override
    {
        // The variables belong to the process, so they would otherwise reach tests that run later.
        for (const char* v : {"VNM_OPEN_COMMAND", "VNM_PDF_COMMAND", "VNM_PRINT_COMMAND"})
            qunsetenv(v);
    }

    QString Named() const { return Path(QStringLiteral("Juan Pérez.docx")); }
    // The body of the file under the name, "" when there is none.
    QString UnderTheName() const
    {
        // A missing file and a file whose body has no text both compare equal to "", so callers
        // that must tell them apart need another check.
        if (!QFile::exists(Named()))
            return {};
        const SavedPackage saved(Named());
        // pugixml nodes are handles into their document, so xml has to live until the paragraphs
        // are read.
        pugi::xml_document xml;
        return BodyParagraphs(saved.Xml("word/document.xml", xml).child("w:body")).join(QLatin1Char('|'));
    }
    QStringList LeftAside() const
    {
        // Names that begin with a dot count as hidden on Unix, and entryList skips them without
        // QDir::Hidden.
        return QDir(m_dir.path()).entryList({QStringLiteral(".~*")}, QDir::Files | QDir::Hidden);
    }
};

using Ending = std::function<void(std::optional<TWordApplication>&, TWordDocument&, const QString& name)>;

struct Case {
    const char* ending;
    // The application is passed as an optional by reference, so an ending can destroy it and not
    // just call it.
    Ending end;
    bool kept;  // the filled document is under the name afterwards
};

// The first three endings give the document up and the other five complete it. "Let go of" drops
// both the document handle and the application, and "shown" runs the event loop once so that
// queued work is done before the file is checked.
const Case kCases[] = {
    {"closed without saving", [](auto&, TWordDocument& d, auto&) { d.Close(false); }, false},
    {"its application quit", [](auto& a, TWordDocument&, auto&) { a->Quit(); }, false},
    {"let go of", [](auto& a, TWordDocument& d, auto&) { d = TWordDocument(); a.reset(); }, false},
    {"saved again", [](auto&, TWordDocument& d, auto&) { d.Save(); }, true},
    {"saved again under the name", [](auto&, TWordDocument& d, const QString& n) { d.SaveAs(n); }, true},
    {"closed with saving", [](auto&, TWordDocument& d, auto&) { d.Close(true); }, true},
    {"printed", [](auto&, TWordDocument& d, auto&) { d.PrintOut(true, false, 0, {}, {}, {}, 0, 1, {}); }, true},
    {"shown", [](auto& a, TWordDocument&, auto&) { a->Visible(true); QCoreApplication::processEvents(); }, true},
};

TEST_F(SaveAsideTest, TheNameGetsOnlyTheCompleteDocumentAndAnOldCopyOutlivesOneGivenUp)
{
    // Two starting states and eight endings make sixteen rounds, each with its own application and
    // document.
    for (const bool withOld : {false, true}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.ending) + (withOld ? ", an old copy there" : ", no old copy"));
            // The previous round may have left a file under the name, which would be taken for an
            // old copy.
            QFile::remove(Named());
            if (withOld)
                WriteTemplate(Named(), WithBody(Para("copia anterior")));
            // Either "" or "copia anterior"; a document given up must bring the folder back to
            // exactly this.
            const QString before = UnderTheName();

            // Not m_app, because some endings quit or destroy the application and the next round
            // needs a working one.
            std::optional<TWordApplication> app(std::in_place);
            TWordDocument doc = app->Documents().Add(Path(QStringLiteral("VRPlantilla.doc")));
            // Nothing has been written yet, so this save is held aside. The document must still
            // report itself saved, under the full name, while the disk shows the old state and one
            // ".~" file.
            doc.SaveAs(Named());
            EXPECT_EQ(UnderTheName(), before) << "the template's bare copy replaced the file";
            EXPECT_EQ(LeftAside().size(), 1);
            EXPECT_TRUE(doc.Saved());
            EXPECT_EQ(doc.FullName(), Named());
            doc.Paragraphs().Last().Range().Text(QStringLiteral("lleno"));

            // After this call app may be empty and doc detached, so the checks below look at the
            // disk alone.
            c.end(app, doc, Named());

            EXPECT_EQ(UnderTheName(), c.kept ? QStringLiteral("plantilla|lleno") : before);
            // The held copy must be gone whichever way the document ended.
            EXPECT_EQ(LeftAside(), QStringList());
        }
    }
}

// Written into before its first save, a document goes straight under its
// name, and closing it unsaved later keeps that file.
TEST_F(SaveAsideTest, ADocumentWrittenIntoBeforeItsFirstSaveIsSavedUnderItsName)
{
    TWordDocument doc = m_app.Documents().Add(Path(QStringLiteral("VRPlantilla.doc")));
    // A variable counts as writing although it adds no body text, which is why the body still
    // reads "plantilla|" below.
    doc.Variables().Add(QStringLiteral("numreso"), QStringLiteral("25"));
    doc.SaveAs(Named());
    EXPECT_EQ(UnderTheName(), QStringLiteral("plantilla|"));
    // The body equals that of a bare copy, so the empty list is what shows that the save was not
    // held aside.
    EXPECT_EQ(LeftAside(), QStringList());
    doc.Close(false);
    EXPECT_EQ(UnderTheName(), QStringLiteral("plantilla|"));
}

// A later save under another name takes the complete document there; the
// first name never gets the bare copy.
TEST_F(SaveAsideTest, ASaveUnderAnotherNameLeavesTheFirstNameAlone)
{
    // With an old file in place, a bare copy put under the first name would show as changed text.
    WriteTemplate(Named(), WithBody(Para("copia anterior")));
    TWordDocument doc = m_app.Documents().Add(Path(QStringLiteral("VRPlantilla.doc")));
    doc.SaveAs(Named());
    doc.Paragraphs().Last().Range().Text(QStringLiteral("lleno"));
    // The bare name gets its extension on saving, hence Otro.docx below.
    doc.SaveAs(Path(QStringLiteral("Otro")));
    EXPECT_EQ(UnderTheName(), QStringLiteral("copia anterior"));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("Otro.docx"))));
    EXPECT_EQ(LeftAside(), QStringList());
}

TEST_F(SaveAsideTest, AFolderThatCannotTakeTheFileFailsTheSaveAndLeavesNothing)
{
    TWordDocument doc = m_app.Documents().Add(Path(QStringLiteral("VRPlantilla.doc")));
    const QString missing = Path(QStringLiteral("no existe/Juan Pérez.docx"));
    try {
        doc.SaveAs(missing);
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const EOleException& e) {
        // The error has to name the path the caller asked for, not the ".~" file used on the way
        // there.
        EXPECT_TRUE(e.Message().contains(missing)) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().contains(QStringLiteral(".~"))) << e.Message().toStdString();
    }
    // The failed save must not change the document's state: it stays unsaved, and FullName is
    // still the plain name without a folder.
    EXPECT_FALSE(doc.Saved());
    EXPECT_EQ(doc.FullName(), doc.Name()) << "a failed save gives the document no file";
    EXPECT_EQ(LeftAside(), QStringList());
}

// A file goes when four things hold: its name is a .doc or .docx name followed by a dot and six
// characters, it is old, it is empty or starts with the zip signature, and it is not a folder.
TEST_F(SaveAsideTest, AKilledRunsTemporariesGoAndEverythingElseStays)
{
    const QString folder = Path(QStringLiteral("restos"));
    // A folder whose name fits the pattern; it has to survive.
    QDir().mkpath(folder + QStringLiteral("/Carpeta.docx.a1B2c3"));
    struct Case {
        const char* name;
        QByteArray content;
        bool old, removed;
    };
    // Below the first four rows each one misses a condition: "b2C3d4" is recent, "a1B2" has four
    // characters instead of six, notas.txt is no document name, and the last holds plain text.
    const Case cases[] = {
        {"Juan Pérez.docx.a1B2c3", "PK\3\4 a package being written", true, true},
        {".~Juan Pérez.docx.Xy12Ab", "PK\3\4 a document kept aside", true, true},
        {".~Juan Pérez.docx.Xy12Ab.Qw34Er", "PK\3\4 its package being written", true, true},
        {"DataDocADMIN.doc.Zz99aa", "", true, true},
        {"Ana Ruiz.docx.b2C3d4", "PK\3\4 another window saving now", false, false},
        {"Juan Pérez.docx", "PK\3\4 the document itself", true, false},
        {"Juan Pérez (2).docx", "PK\3\4", true, false},
        {"notas.txt.a1B2c3", "PK\3\4", true, false},
        {"informe.docx.a1B2", "PK\3\4", true, false},
        {"informe.docx.a1B2c3.txt", "PK\3\4", true, false},
        {"apuntes.docx.a1B2c3", "texto del usuario", true, false},
    };
    for (const Case& c : cases) {
        QFile file(folder + QLatin1Char('/') + QString::fromUtf8(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The flush has to come before the time is set: bytes written out later, on closing, would
        // make the file look new again.
        ASSERT_TRUE(file.write(c.content) == c.content.size() && file.flush());
        if (c.old)
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        file.close();
    }
    // Four is the number of rows marked removed; the count must leave out the folder.
    EXPECT_EQ(RemoveStaleSaveTemporaries(folder), 4);
    for (const Case& c : cases)
        EXPECT_EQ(QFile::exists(folder + QLatin1Char('/') + QString::fromUtf8(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Carpeta.docx.a1B2c3")).isDir());
    // A folder that does not exist counts as nothing to remove, not as an error.
    EXPECT_EQ(RemoveStaleSaveTemporaries(Path(QStringLiteral("no existe"))), 0);
}

// The message of a failed save names the file and the system's reason in
// Spanish, for a document saved before it is written into and after.
TEST_F(SaveAsideTest, AFailedSaveTellsTheSystemsReasonInSpanish)
{
    // An ordinary file used below as if it were a folder, which makes the system give a different
    // reason than a missing path does.
    QFile notAFolder(Path(QStringLiteral("archivo")));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    const struct {
        const char* folder;
        const char* reason;
    } places[] = {{"no existe", "no existe el archivo o la carpeta"}, {"archivo", "una parte de la ruta no es una carpeta"}};
    // An untouched document is saved by way of the held copy and a written one directly, so both
    // routes must produce the same message for both reasons.
    for (const bool written : {false, true}) {
        for (const auto& p : places) {
            SCOPED_TRACE(std::string(p.folder) + (written ? ", written into" : ", untouched"));
            TWordDocument doc = m_app.Documents().Add(Path(QStringLiteral("VRPlantilla.doc")));
            if (written)
                doc.Paragraphs().Last().Range().Text(QStringLiteral("escrito"));
            const QString target = Path(QString::fromUtf8(p.folder) + QStringLiteral("/Juan Pérez.docx"));
            try {
                doc.SaveAs(target);
                ADD_FAILURE() << "saved";
            } catch (const EOleException& e) {
                // Compared in full, so a temporary name or an untranslated reason in the text
                // would fail here.
                EXPECT_EQ(e.Message(), QStringLiteral("No se pudo guardar el documento ") + QDir::toNativeSeparators(target)
                                           + QStringLiteral(": ") + QString::fromUtf8(p.reason));
            }
            doc.Close(false);
        }
    }
}

}  // namespace
