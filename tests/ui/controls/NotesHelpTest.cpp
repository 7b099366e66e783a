// The notes button's editor and store, and the help links that start a
// program of the suite with the key of a label.
#include "Dialogs.h"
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

// Drives the notes button and the help links with real clicks, under a temporary VARNEL_HOME that
// keeps the tests away from the user's own folder. The notes tests answer the modal editor through
// TVNotas::EditorHook and check the text and the file left behind. The help tests write small
// shell scripts, click labels and wait for the .out file that a started script leaves. Each
// fixture's TearDown removes its hook or message handler and restores the variable.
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
        TVNotas::EditorHook = nullptr;
        qputenv("VARNEL_HOME", saved);
    }

    // A click with the editor answered: the text put in it, accepted or not.
    void edit(const QString& text, bool accept)
    {
        // The hook runs while the click is being handled and ends the dialog itself; without it
        // the modal editor would wait for a person.
        TVNotas::EditorHook = [=](QPlainTextEdit& editor, QDialog& dialog) {
            editor.setFocus();
            // The old text is removed first, so that what is kept is exactly the given text and
            // not a mixture.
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
    // Run in order on one notes object: the cancelled edit must leave the first case's text, and
    // the empty one removes it.
    const Case cases[] = {
        {"Revisar cesantías de marzo", true, "Revisar cesantías de marzo"},
        {"otra cosa", false, "Revisar cesantías de marzo"},
        {"", true, ""},
    };
    bool seenByForm = false;
    // Stands for a form's own click slot. It must run after the editor has closed, so that
    // ExistenNotas already gives the new answer.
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
    // Names holding path separators or "..", and empty names, must still give a file directly
    // inside the notes folder.
    const Case cases[] = {{"FrmNmTolva", "ADMIN"}, {"FrmNmTolva", "OTRO"}, {"../../etc", "a/b"}, {"", ""}};
    QStringList files;
    for (const Case& c : cases) {
        notes.Forma = c.form;
        notes.CodUsuario = c.user;
        notes.GuardarNotas("nota de " + c.form + c.user);
        EXPECT_EQ(QFileInfo(notes.ArchivoNotas()).absolutePath(), folder) << c.form.toStdString();
        files << notes.ArchivoNotas();
    }
    files.removeDuplicates();
    // Four pairs must give four different files, so no cleaned-up name may collide with another.
    EXPECT_EQ(files.size(), int(std::size(cases)));
    notes.Forma = "FrmNmTolva";
    notes.CodUsuario = "OTRO";
    EXPECT_EQ(notes.Notas(), "nota de FrmNmTolvaOTRO");
}

// A program that writes its arguments, one per line, to its own path + ".out".
void WriteProgram(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A fatal failure here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The shell creates the .out file before the loop writes to it, so its existence does not yet
    // mean that it is complete.
    file.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out\"\n");
    file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

class InfoAyuda : public testing::Test {
protected:
    void SetUp() override
    {
        saved = qgetenv("VARNEL_HOME");
        qputenv("VARNEL_HOME", dir.path().toUtf8());
    }
    void TearDown() override
    {
        SetMessageBoxHandler(nullptr);
        qputenv("VARNEL_HOME", saved);
    }
    QByteArray saved;
    QTemporaryDir dir;
};

TEST_F(InfoAyuda, APressOnALabelStartsItsProgramWithTheKeyOfItsBuddy)
{
    const QString script = dir.path() + "/Version/programa.sh";
    WriteProgram(script);

    struct Case {
        QString value;
        QString arguments;   // what the program receives, one per line
    };
    // The second value loses its outer blanks but arrives as one argument, "COD_EMPL=1 ; rm -rf
    // x". Had a shell split it, the semicolon would have ended the command.
    const Case cases[] = {{"51789234", "COD_EMPL=51789234\n"}, {" 1 ; rm -rf x ", "COD_EMPL=1 ; rm -rf x\n"}};
    for (const Case& c : cases) {
        QWidget form;
        auto* linked = new QLabel("Identificación", &form);
        auto* unlinked = new QLabel("Prototipo", &form);
        auto* buddy = new QLineEdit(c.value, &form);
        linked->setBuddy(buddy);
        TVInfoAyuda help(&form);
        // The programs come in a list parallel to the labels.
        help.AsignarEventosMouseDown({linked, unlinked}, Variant(QVector<Variant>{Variant(script), Variant("")}));
        help.CrearLlavesInformacion("cod_empl", "COD_EMPL", linked);
        form.show();
        // A file left by the previous pass would end the wait below at once.
        QFile::remove(script + ".out");

        QTest::mouseClick(unlinked, Qt::LeftButton);
        QTest::mouseClick(linked, Qt::LeftButton);
        // Waits at most 200 times 50 ms, that is 10 seconds.
        for (int i = 0; i < 200 && !QFile::exists(script + ".out"); ++i)
            QTest::qWait(50);
        // Gives the script time to finish writing the file it has just created.
        QTest::qWait(100);
        QFile out(script + ".out");
        ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << c.value.toStdString();
        EXPECT_EQ(QString::fromUtf8(out.readAll()), c.arguments);
        EXPECT_TRUE(help.Programa(unlinked).isEmpty());
    }
}

TEST_F(InfoAyuda, OnlyAProgramInsideTheSuiteProgramFolderIsStarted)
{
    const QString folder = dir.path() + "/Version";
    WriteProgram(folder + "/programa.sh");
    WriteProgram(dir.path() + "/afuera.sh");
    WriteProgram(dir.path() + "/VersionX/programa.sh");
    // A link inside the folder to a program outside it, and then a link outside that leads to the
    // folder itself. The first is refused and the second accepted, so the decision rests on the
    // resolved path and not on the spelling.
    ASSERT_TRUE(QFile::link(dir.path() + "/afuera.sh", folder + "/enlace.sh"));
    ASSERT_TRUE(QFile::link(folder, dir.path() + "/VersionEnlace"));
    // The folder has to exist for "sub/.." to resolve.
    QDir().mkpath(folder + "/sub");
    struct Case {
        QString path;     // what the program row holds
        QString started;  // the file run, empty when refused
    };
    // A Windows path with VERSION in capitals maps to the local folder. VersionX shows that
    // comparing the folder name as a bare prefix would not do.
    const Case cases[] = {
        {folder + "/programa.sh", folder + "/programa.sh"},
        {folder + "/sub/../programa.sh", folder + "/programa.sh"},
        {"C:\\Varnel\\VERSION\\programa.sh", folder + "/programa.sh"},
        {dir.path() + "/VersionEnlace/programa.sh", folder + "/programa.sh"},
        {dir.path() + "/afuera.sh", ""},
        {folder + "/../afuera.sh", ""},
        {folder + "/enlace.sh", ""},
        {dir.path() + "/VersionX/programa.sh", ""},
        {folder, ""},
        {"/bin/sh", ""},
        {"sh", "-"},  // not looked up in PATH
        {folder + "/falta.sh", "-"},  // missing: nothing to start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QStringList messages;
        // Collects the messages and answers at once, so no box blocks the test.
        SetMessageBoxHandler([&](const TMessageBoxRequest& r) { messages << r.Text; return IDOK; });
        QWidget form;
        auto* label = new QLabel("Identificación", &form);
        TVInfoAyuda help(&form);
        help.AsignarEventosMouseDown({label}, Variant(c.path));
        form.show();
        QTest::mouseClick(label, Qt::LeftButton);
        // "-" marks a program that cannot be opened, which has a different message from one that
        // is refused.
        if (c.started == "-") {
            EXPECT_EQ(messages, QStringList{"No se pudo abrir el programa " + c.path});
            continue;
        }
        if (c.started.isEmpty()) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].startsWith("El programa " + c.path + " no está en la carpeta de programas de la suite"))
                << messages[0].toStdString();
            continue;
        }
        EXPECT_TRUE(messages.isEmpty()) << messages.join(' ').toStdString();
        for (int i = 0; i < 200 && !QFile::exists(c.started + ".out"); ++i)
            QTest::qWait(50);
        // Removing the file proves that the right program ran and clears the way for the next case
        // that starts the same one.
        EXPECT_TRUE(QFile::remove(c.started + ".out"));
    }
    // The scripts outside the folder were real and executable, so a missing output means they were
    // not run.
    EXPECT_FALSE(QFile::exists(dir.path() + "/afuera.sh.out"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/VersionX/programa.sh.out"));
}

} // namespace
