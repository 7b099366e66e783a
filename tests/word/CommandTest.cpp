// Showing and printing hand the document to the configured commands, each
// run as a program with arguments; the tests put recorders in their place.
#include "DocxFixture.h"

#include "DocumentCommands.h"
#include "WordError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace {

// Exercises showing and printing of documents with shell scripts in place of the viewer, the
// converter and the printer, chosen through three environment variables. Script writes an
// executable into the test folder, and Recorder and Converter build command lines around it.
// Showing is queued and its program detached, so those tests pump the event loop until a file or a
// message turns up; PrintOut has finished when it returns, so its results are checked straight
// away. The fixture's TearDown unsets the variables, so no test inherits another's commands.
class CommandTest : public WordTest {
protected:
    void TearDown() override
    {
        for (const char* v : {"VNM_OPEN_COMMAND", "VNM_PDF_COMMAND", "VNM_PRINT_COMMAND"})
            qunsetenv(v);
    }
    // Lets the queued showing run, then waits for the detached recorder's file.
    bool WaitForFile(const QString& path)
    {
        QDeadlineTimer deadline(60000);
        while (!QFile::exists(path) && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        // Asks for the file and not for the deadline, so one that arrives at the last moment still
        // counts.
        return QFile::exists(path);
    }
    // A script in the test folder, quoted for the command setting.
    QString Script(const QString& name, const char* body)
    {
        QFile f(Path(name));
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.write(body);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The quotes keep a path with blanks together as one argument.
        return QLatin1Char('"') + Path(name) + QLatin1Char('"');
    }
    // A recorder: copies its first argument to `copy` and writes the list of its arguments next to it.
    QString Recorder(const QString& copy)
    {
        // The copy is made under a .tmp name and then renamed, so WaitForFile never finds a
        // half-written file. The .args list is written before that, so it is complete too. The
        // first argument is shifted away and does not appear in the list.
        return Script(QStringLiteral("recorder.sh"),
                      "copy=\"$1\"; shift; printf '%s\\n' \"$@\" > \"$copy.args\"; cp \"$1\" \"$copy.tmp\" && mv \"$copy.tmp\" \"$copy\"\n")
            + QStringLiteral(" \"") + copy + QLatin1Char('"');
    }
    // A converter standing in for soffice: "converts" by copying into the out folder.
    QString Converter()
    {
        // Documento1.docx becomes Documento1.pdf in the out folder. The content is still a docx
        // package, which lets a test open the "PDF" and look inside.
        return Script(QStringLiteral("convert.sh"), "cp \"$1\" \"$2/$(basename \"$1\" .docx).pdf\"\n")
            + QStringLiteral(" {file} {outdir}");
    }
};

TEST_F(CommandTest, VisibleShowsTheDocumentsStillOpen)
{
    qputenv("VNM_OPEN_COMMAND", (Recorder(Path(QStringLiteral("visto.docx"))) + QStringLiteral(" {file}")).toUtf8());
    TWordDocument kept = NewDocument();
    // The blanks and the accent check that the path reaches the viewer whole; the .docx ending is
    // added by SaveAs.
    kept.SaveAs(Path(QStringLiteral("Resolución con blancos")));
    TWordDocument discarded = m_app.Documents().Add(Path(QStringLiteral("VRPlantilla.doc")));
    // Written after SaveAs, so it reaches the viewer only if showing writes the document out
    // again.
    kept.Paragraphs().Last().Range().Text(QStringLiteral("lleno después de guardar\r"));
    // This only queues the showing. The document closed on the next line is gone before the event
    // loop runs.
    m_app.Visible(true);
    discarded.Close(false);  // closed by the same handler: never shown

    ASSERT_TRUE(WaitForFile(Path(QStringLiteral("visto.docx"))));
    QFile args(Path(QStringLiteral("visto.docx.args")));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // Exactly one argument, the saved file's path: the recorder saw nothing of the discarded
    // document.
    EXPECT_EQ(QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList{Path(QStringLiteral("Resolución con blancos.docx"))});
    const SavedPackage shown(Path(QStringLiteral("visto.docx")));
    pugi::xml_document xml;
    EXPECT_TRUE(BodyParagraphs(shown.Xml("word/document.xml", xml).child("w:body")).contains(QStringLiteral("lleno después de guardar")))
        << "what is shown is the live document";
}

TEST_F(CommandTest, AVisibleApplicationLetGoOfStillShowsItsFilledDocument)
{
    qputenv("VNM_OPEN_COMMAND", (Recorder(Path(QStringLiteral("suelto.docx"))) + QStringLiteral(" {file}")).toUtf8());
    WriteTemplate(Path(QStringLiteral("VRPlantilla.doc")), {});
    {
        TWordApplication app;
        TWordDocument doc = app.Documents().Add(Path(QStringLiteral("VRPlantilla.doc")));
        doc.SaveAs(Path(QStringLiteral("Suelto")));
        // As above, this text is newer than the saved file.
        doc.Paragraphs().Last().Range().Text(QStringLiteral("lleno antes de soltar\r"));
        app.Visible(true);
    }  // the next run replaces the caller's handle before the event loop comes round

    // Both handles are gone and no events have been processed yet, so the pending showing has to
    // keep the document alive by itself.
    ASSERT_TRUE(WaitForFile(Path(QStringLiteral("suelto.docx"))));
    const SavedPackage shown(Path(QStringLiteral("suelto.docx")));
    pugi::xml_document xml;
    EXPECT_TRUE(BodyParagraphs(shown.Xml("word/document.xml", xml).child("w:body")).contains(QStringLiteral("lleno antes de soltar")));
}

TEST_F(CommandTest, PrintConvertsThenPrints)
{
    qputenv("VNM_PDF_COMMAND", Converter().toUtf8());
    qputenv("VNM_PRINT_COMMAND", (Recorder(Path(QStringLiteral("impreso.pdf"))) + QStringLiteral(" {file} -n {copies}")).toUtf8());
    TWordDocument doc = NewDocument();
    doc.Variables().Add(QStringLiteral("numreso"), QStringLiteral("25"));
    // The eighth argument is the number of copies and arrives as the 1 after -n.
    doc.PrintOut(true, false, 0, QString(), QString(), QString(), 0, 1, QString());
    // No waiting here: the printer command has already ended when PrintOut returns.
    ASSERT_TRUE(QFile::exists(Path(QStringLiteral("impreso.pdf"))));
    QFile args(Path(QStringLiteral("impreso.pdf.args")));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    const QStringList got = QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(got.size(), 3);
    // A document without a file is printed under its default name, and the last part of the path
    // carries it.
    EXPECT_TRUE(got[0].endsWith(QStringLiteral("/Documento1.pdf"))) << got[0].toStdString();
    EXPECT_EQ(got.mid(1), (QStringList{"-n", "1"}));
    // Printing saves nothing.
    EXPECT_FALSE(doc.Saved());
    // Readable as a package only because the converter merely copies. Finding the variable shows
    // that the unsaved state was what got printed.
    const SavedPackage printed(Path(QStringLiteral("impreso.pdf")));
    EXPECT_NE(printed.parts.at("word/settings.xml").find("numreso"), std::string::npos);
}

TEST_F(CommandTest, AViewerThatFailsIsToldWithTheSavedFile)
{
    QStringList told;
    SetShowFailureHandler([&told](const QString& message) { told << message; });
    WriteTemplate(Path(QStringLiteral("VRPlantilla.doc")), {});
    // Three ways to fail: an error code without a word, a program that does not exist, and one
    // that explains itself before ending with code 3. The last must stay last, because its message
    // is looked at after the loop.
    const QString cases[] = {
        QStringLiteral("false {file}"),
        QStringLiteral("programa-que-no-existe {file}"),
        Script(QStringLiteral("sin-visor.sh"), "echo 'no hay programa para .docx'; exit 3\n") + QStringLiteral(" {file}"),
    };
    int n = 0;
    for (const QString& command : cases) {
        qputenv("VNM_OPEN_COMMAND", command.toUtf8());
        // A new name for each pass, so that each message can be matched to its own file.
        const QString name = QStringLiteral("Mostrado %1").arg(++n);
        TWordApplication app;
        TWordDocument doc = app.Documents().Add(Path(QStringLiteral("VRPlantilla.doc")));
        doc.SaveAs(Path(name));
        app.Visible(true);
        // No events have run since Visible, so this drops only the previous pass's message.
        told.clear();
        QDeadlineTimer deadline(60000);
        while (told.isEmpty() && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        // One failure must give one message, and the file must still be there for the user to open
        // by hand.
        ASSERT_EQ(told.size(), 1) << command.toStdString();
        EXPECT_TRUE(told[0].contains(Path(name + QStringLiteral(".docx")))) << told[0].toStdString();
        EXPECT_TRUE(QFile::exists(Path(name + QStringLiteral(".docx"))));
    }
    EXPECT_TRUE(told[0].contains(QStringLiteral("no hay programa para .docx"))) << "what the viewer said goes with it";
    // The handler refers to a local list, so it must not outlive the test.
    SetShowFailureHandler(nullptr);
}

// The real viewer, as the set-up leaves it: the word processor, installed
// with a windowing backend (its bare package converts but shows nothing).
TEST(ViewerTest, TheDefaultViewerIsAWordProcessorThatShowsWindows)
{
    // The default command is used only when the variable is unset, and this test has no fixture to
    // clear it.
    qunsetenv("VNM_OPEN_COMMAND");
    const QStringList command = OpenCommandFor(QStringLiteral("/tmp/Resolución.docx"));
    EXPECT_EQ(command.last(), QStringLiteral("/tmp/Resolución.docx"));
    const QString program = QStandardPaths::findExecutable(command.first());
    ASSERT_FALSE(program.isEmpty()) << command.first().toStdString() << " is not installed";
    // The program found on the path may be a link; the backends lie beside the real executable, so
    // the link is followed first.
    const QDir folder = QFileInfo(QFileInfo(program).canonicalFilePath()).dir();
    EXPECT_FALSE(folder.entryList({QStringLiteral("libvclplug_*")}, QDir::Files).isEmpty())
        << folder.path().toStdString() << " holds no windowing backend";
}

TEST_F(CommandTest, PrintingKeepsTheDocumentsFileCurrent)
{
    struct Case { const char* name; QString print; bool fails; };
    // The standard programs true and false stand for a printer that accepts the job and one that
    // refuses it.
    const Case cases[] = {
        {"Impreso", QStringLiteral("true {file}"), false},
        {"Impresora caída", QStringLiteral("false {file}"), true},
    };
    qputenv("VNM_PDF_COMMAND", Converter().toUtf8());
    WriteTemplate(Path(QStringLiteral("VRPlantilla.doc")), {});
    for (const Case& c : cases) {
        qputenv("VNM_PRINT_COMMAND", c.print.toUtf8());
        TWordDocument doc = m_app.Documents().Add(Path(QStringLiteral("VRPlantilla.doc")));
        doc.SaveAs(Path(QString::fromUtf8(c.name)));
        // Added after SaveAs, so the file on disk lacks it until printing brings it up to date.
        doc.Paragraphs().Last().Range().Text(QStringLiteral("lleno antes de imprimir\r"));
        if (c.fails)
            EXPECT_THROW(doc.PrintOut(), EOleException);
        else
            doc.PrintOut();
        // Checked in both cases: the filled text must be in the file even when the printer failed.
        const SavedPackage kept(Path(QString::fromUtf8(c.name) + QStringLiteral(".docx")));
        pugi::xml_document xml;
        EXPECT_TRUE(BodyParagraphs(kept.Xml("word/document.xml", xml).child("w:body")).contains(QStringLiteral("lleno antes de imprimir")))
            << c.name;
    }
}

TEST_F(CommandTest, FailingCommandsRaise)
{
    struct Case { QString pdf; QString print; };
    // The second case ends with success but makes no PDF, so a good exit code alone is not taken
    // as a conversion.
    const Case cases[] = {
        {QStringLiteral("false"), QStringLiteral("true")},  // converter fails
        {QStringLiteral("true"), QStringLiteral("true")},   // converter leaves no PDF
        {Converter(), QStringLiteral("false")},             // printer refuses
        {QStringLiteral("programa-que-no-existe {file}"), QStringLiteral("true")},
    };
    // One document serves all the passes, so a failed print has to leave it fit for another try.
    TWordDocument doc = NewDocument();
    for (const Case& c : cases) {
        qputenv("VNM_PDF_COMMAND", c.pdf.toUtf8());
        qputenv("VNM_PRINT_COMMAND", c.print.toUtf8());
        EXPECT_THROW(doc.PrintOut(), EOleException) << c.pdf.toStdString() << " / " << c.print.toStdString();
    }
    EXPECT_THROW(doc.PrintOut(true, false, 1), EOleException) << "only the whole document";
}

// A document that could not be printed: the message says where it was saved
// and why, in the converter's or the printer's words, without the commands.
TEST_F(CommandTest, APrintFailureSaysWhereTheDocumentIsAndWhy)
{
    struct Case {
        const char* name;
        QString pdf, print;
        QString reason;
    };
    // What the program printed is given as the reason. If it printed nothing, the exit code takes
    // its place, as with false and code 1. A converter's failure has its own sentence in front.
    const Case cases[] = {
        {"printer refuses", Converter(), Script(QStringLiteral("lp.sh"), "echo 'lp: Error - No default destination.'; exit 1\n"),
         QStringLiteral("lp: Error - No default destination.")},
        {"printer says nothing", Converter(), QStringLiteral("false {file}"), QStringLiteral("la orden false terminó con el código 1")},
        {"no printing program", Converter(), QStringLiteral("programa-de-impresion-que-no-existe {file}"),
         QStringLiteral("no se encontró el programa programa-de-impresion-que-no-existe")},
        {"converter fails", Script(QStringLiteral("soffice.sh"), "echo 'Error: source file could not be loaded'; exit 1\n"),
         QStringLiteral("true {file}"), QStringLiteral("No se pudo convertir el documento a PDF: Error: source file could not be loaded")},
    };
    WriteTemplate(Path(QStringLiteral("VRPlantilla.doc")), {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("VNM_PDF_COMMAND", c.pdf.toUtf8());
        qputenv("VNM_PRINT_COMMAND", c.print.toUtf8());
        TWordDocument doc = m_app.Documents().Add(Path(QStringLiteral("VRPlantilla.doc")));
        doc.SaveAs(Path(QStringLiteral("Juan Pérez")));
        try {
            doc.PrintOut();
            // Reached only if PrintOut did not throw; without it a print that succeeds would pass
            // unnoticed.
            ADD_FAILURE() << "printed";
        } catch (const EOleException& e) {
            // The whole text is compared, so a script path or command line slipping into the
            // message would fail the test.
            EXPECT_EQ(e.Message(), QStringLiteral("No se pudo imprimir el documento; quedó guardado en ")
                                       + QDir::toNativeSeparators(Path(QStringLiteral("Juan Pérez.docx"))) + QStringLiteral("\n\n")
                                       + c.reason);
        }
        doc.Close(false);
    }
    // A document without a file was printed from a copy: nothing is said to be saved.
    TWordDocument unsaved = NewDocument();
    // The failing converter of the last case is still set in the environment, and the message
    // expected below depends on it.
    try {
        unsaved.PrintOut();
        ADD_FAILURE() << "printed";
    } catch (const EOleException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("No se pudo imprimir el documento\n\nNo se pudo convertir el documento a PDF: "
                                              "Error: source file could not be loaded"));
    }
}

TEST(CommandLineTest, PlaceholdersFillWholeArguments)
{
    qputenv("VNM_TEST_COMMAND", "conv --perfil=file://{profile} \"{file}\" --salida {outdir}");
    // The second argument is the default command; it is ignored while the variable is set.
    const QStringList args = CommandLine("VNM_TEST_COMMAND", QStringLiteral("nada"),
                                         {{QStringLiteral("file"), QStringLiteral("/tmp/a b;rm -rf x.docx")},
                                          {QStringLiteral("outdir"), QStringLiteral("/tmp/o")},
                                          {QStringLiteral("profile"), QStringLiteral("/tmp/p")}});
    EXPECT_EQ(args, (QStringList{"conv", "--perfil=file:///tmp/p", "/tmp/a b;rm -rf x.docx", "--salida", "/tmp/o"}));
    qunsetenv("VNM_TEST_COMMAND");
    // With the variable unset the default is used. It has no {file}, so the file is added at the
    // end.
    EXPECT_EQ(CommandLine("VNM_TEST_COMMAND", QStringLiteral("xdg-open"), {{QStringLiteral("file"), QStringLiteral("/x y.docx")}}),
              (QStringList{"xdg-open", "/x y.docx"}));
}

}  // namespace
