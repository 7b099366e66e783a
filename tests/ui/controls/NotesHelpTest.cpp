// The notes button's editor and store, and the help links that start a
// program of the suite with the key of a label.
#include "SuitePaths.h"
#include "VInfoAyuda.h"
#include "VNotas.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder as VARNEL_HOME, so notes of one test are not found by
// the next. The members are destroyed in reverse order: the button goes first, and the folder is
// deleted after it.
class Notes : public testing::Test {
protected:
    void SetUp() override
    {
        saved = qgetenv("VARNEL_HOME");
        qputenv("VARNEL_HOME", home.path().toUtf8());
        notes.Forma = "FrmNmTolva";
        notes.CodUsuario = "ADMIN";
        notes.TituloForma = "Resolución de Cesantías";
    }
    void TearDown() override
    {
        // The hook is static and outlives the fixture object, so a leftover would answer the
        // editors of later tests.
        TVNotas::EditorHook = nullptr;
        qputenv("VARNEL_HOME", saved);
    }

    // A click with the editor answered: the text put in it, accepted or not.
    void edit(const QString& text, bool accept)
    {
        // The text and the answer are captured by value because the hook stays installed after
        // this method returns.
        TVNotas::EditorHook = [=](QPlainTextEdit& editor, QDialog& dialog) {
            editor.setFocus();
            // Opening the editor may bring back the stored notes. Selecting and deleting them
            // first makes the new text replace them, and leaves the editor empty when the text is
            // "".
            editor.selectAll();
            QTest::keyClick(&editor, Qt::Key_Delete);
            editor.insertPlainText(text);
            accept ? dialog.accept() : dialog.reject();
        };
        QTest::mouseClick(&notes, Qt::LeftButton);
    }

    QByteArray saved;
    QTemporaryDir home;
    TVNotas notes;
};

TEST_F(Notes, AcceptedTextIsKeptCancelledTextIsNotAndEmptyTextRemovesTheNotes)
{
    struct Case {
        QString text;
        bool accept;
        QString kept;
    };
    // The cases build on one another: the first stores a text, the second cancels and must still
    // find it, and the third accepts an empty text, after which the file must be gone.
    const Case cases[] = {
        {"Revisar cesantías de marzo", true, "Revisar cesantías de marzo"},
        {"otra cosa", false, "Revisar cesantías de marzo"},
        {"", true, ""},
    };
    bool seenByForm = false;
    // Reads the store at the moment the signal arrives, so a form's own handler is shown to see
    // the result of the edit.
    QObject::connect(&notes, &QPushButton::clicked, [&] { seenByForm = notes.ExistenNotas(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        edit(c.text, c.accept);
        EXPECT_EQ(notes.Notas(), c.kept);
        EXPECT_EQ(notes.ExistenNotas(), !c.kept.isEmpty());
        EXPECT_EQ(seenByForm, !c.kept.isEmpty());
        EXPECT_EQ(QFile::exists(notes.ArchivoNotas()), !c.kept.isEmpty());
    }
}

TEST_F(Notes, EachFormAndUserHasItsNotesInsideTheNotesFolder)
{
    const QString folder = QDir(home.path() + "/Notas").absolutePath();
    struct Case {
        QString form, user;
    };
    // Separators, parent folders and empty names must each still give a file directly inside the
    // notes folder.
    const Case cases[] = {{"FrmNmTolva", "ADMIN"}, {"FrmNmTolva", "OTRO"}, {"../../etc", "a/b"}, {"", ""}};
    QStringList files;
    for (const Case& c : cases) {
        notes.Forma = c.form;
        notes.CodUsuario = c.user;
        notes.GuardarNotas("nota de " + c.form + c.user);
        EXPECT_EQ(QFileInfo(notes.ArchivoNotas()).absolutePath(), folder) << c.form.toStdString();
        files << notes.ArchivoNotas();
    }
    // Four pairs must leave four different paths; two pairs sharing a file would shrink the list
    // to three.
    files.removeDuplicates();
    EXPECT_EQ(files.size(), int(std::size(cases)));
    notes.Forma = "FrmNmTolva";
    notes.CodUsuario = "OTRO";
    EXPECT_EQ(notes.Notas(), "nota de FrmNmTolvaOTRO");
}

TEST(InfoAyuda, APressOnALabelStartsItsProgramWithTheKeyOfItsBuddy)
{
    QTemporaryDir dir;
    const QString script = dir.path() + "/programa.sh";
    {
        // The inner scope closes the file, and so flushes it, before the script is started.
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out\"\n");
    }
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    struct Case {
        QString value;
        QString arguments;   // what the program receives, one per line
    };
    // The second value loses its outer spaces but stays one argument: a split at the blanks would
    // print several lines, and a shell reading it would act on the semicolon.
    const Case cases[] = {{"51789234", "COD_EMPL=51789234\n"}, {" 1 ; rm -rf x ", "COD_EMPL=1 ; rm -rf x\n"}};
    for (const Case& c : cases) {
        QWidget form;
        auto* linked = new QLabel("Identificación", &form);
        auto* unlinked = new QLabel("Prototipo", &form);
        auto* buddy = new QLineEdit(c.value, &form);
        linked->setBuddy(buddy);
        TVInfoAyuda help(&form);
        help.AsignarEventosMouseDown({linked, unlinked}, Variant(QVector<Variant>{Variant(script), Variant("")}));
        help.CrearLlavesInformacion("cod_empl", "COD_EMPL", linked);
        form.show();
        // The output of the preceding case would end the wait below at once and be read as this
        // one's.
        QFile::remove(script + ".out");

        QTest::mouseClick(unlinked, Qt::LeftButton);
        QTest::mouseClick(linked, Qt::LeftButton);
        // Waits up to 200 times 50 ms, ten seconds, for a program that runs on its own.
        for (int i = 0; i < 200 && !QFile::exists(script + ".out"); ++i)
            QTest::qWait(50);
        // The shell creates the output file before the loop has printed into it, so its existence
        // alone does not mean the text is there.
        QTest::qWait(100);
        QFile out(script + ".out");
        ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << c.value.toStdString();
        EXPECT_EQ(QString::fromUtf8(out.readAll()), c.arguments);
        EXPECT_TRUE(help.Programa(unlinked).isEmpty());
    }
}

} // namespace
