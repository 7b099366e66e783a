/*
 * Builds the commands for a finished document and runs them: a viewer is started and left running,
 * while a conversion and a print are waited for. Both ways get their argument lists from
 * CommandLine, so a path with blanks stays one argument. A viewer can fail after
 * OpenDocumentForUser has returned, so WatchViewer tells the handler kept in FailureHandler
 * instead of throwing. Printing throws EOleException, and PrintDocumentFile wraps whatever
 * ConvertAndPrint raised into one message for the user.
 */
#include "DocumentCommands.h"

#include "WordError.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Applies to each command on its own, so a print, which converts first, can wait this long twice.
// RunToEnd divides it by 60000 for its message: 3 minutes.
constexpr int kCommandTimeoutMs = 180000;
// Only the end of what a failed viewer said goes into the message.
constexpr qint64 kViewerOutputKept = 2000;

ShowFailureHandler& FailureHandler()
{
    // A local static exists from the first call on, so a handler can be set even during static
    // initialisation. The reference lets SetShowFailureHandler assign to it.
    static ShowFailureHandler handler;
    return handler;
}

QString Tail(QFile& file)
{
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // A file of 5000 bytes is read from 3000 on; one of 500 would give -1500, which the maximum
    // turns into 0.
    file.seek(std::max<qint64>(0, file.size() - kViewerOutputKept));
    return QString::fromLocal8Bit(file.readAll()).trimmed();
}

// Watches the viewer from the event loop; it reports and frees itself when
// the viewer fails. What the viewer says goes to a file, not a pipe: the word
// processor outlives this program, and a write into a closed pipe would end it.
void WatchViewer(const QStringList& command, const QString& docxPath)
{
    auto* viewer = new QProcess(QCoreApplication::instance());
    // Shared with the finished handler, so the temporary file outlives this function and is still
    // there when Tail reads it.
    auto output = std::make_shared<QTemporaryFile>();
    if (output->open()) {
        // Closing keeps the file and its name; Tail opens it again, which would fail on an open
        // file.
        output->close();
        viewer->setProcessChannelMode(QProcess::MergedChannels);
        viewer->setStandardOutputFile(output->fileName());
    }
    viewer->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(viewer, &QProcess::finished, viewer, [viewer, output, docxPath](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0)
            ReportShowFailure(ShowFailureMessage(docxPath, Tail(*output)));
        viewer->deleteLater();
    });
    QObject::connect(viewer, &QProcess::errorOccurred, viewer, [viewer, docxPath, program = command.first()](QProcess::ProcessError error) {
        // A crash also arrives here, but finished follows it and reports it. A program that did
        // not start gets no finished signal, so just that case is reported and freed here.
        if (error != QProcess::FailedToStart)
            return;
        ReportShowFailure(ShowFailureMessage(docxPath, QStringLiteral("no se encontró el programa %1").arg(program)));
        viewer->deleteLater();
    });
    viewer->start(command.first(), command.mid(1));
}

// Runs a command to its end; a failure raises what the command said, or why
// it did not run.
void RunToEnd(const QStringList& command)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(command.first(), command.mid(1));
    if (!p.waitForStarted())
        throw EOleException(QStringLiteral("no se encontró el programa %1").arg(command.first()));
    const bool finished = p.waitForFinished(kCommandTimeoutMs);
    if (finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return;
    if (p.state() != QProcess::NotRunning)
        p.kill();
    const QString said = QString::fromLocal8Bit(p.readAll()).trimmed();
    // The command's own words win over the time limit and the exit code, which are told only when
    // it said nothing.
    if (!said.isEmpty())
        throw EOleException(said);
    if (!finished)
        throw EOleException(QStringLiteral("la orden %1 no terminó en %2 minutos").arg(command.first()).arg(kCommandTimeoutMs / 60000));
    throw EOleException(QStringLiteral("la orden %1 terminó con el código %2").arg(command.first()).arg(p.exitCode()));
}

void ConvertAndPrint(const QString& docxPath, int copies)
{
    // The folder goes with its profile and PDF when this function ends, by return or exception, so
    // the print command has to be over by then.
    QTemporaryDir work;
    if (!work.isValid())
        throw EOleException(QStringLiteral("No se pudo crear la carpeta temporal de impresión"));
    // Each conversion gets its own office profile: parallel runs sharing one lose files.
    const QString profile = QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString();
    try {
        RunToEnd(CommandLine("VNM_PDF_COMMAND",
                             QStringLiteral("soffice --headless -env:UserInstallation={profile} --convert-to pdf --outdir {outdir} {file}"),
                             {{QStringLiteral("file"), docxPath}, {QStringLiteral("outdir"), work.path()},
                              {QStringLiteral("profile"), profile}}));
    } catch (const Exception& e) {
        throw EOleException(QStringLiteral("No se pudo convertir el documento a PDF: ") + e.Message());
    }
    // Only the last suffix is exchanged: acta.v2.docx becomes acta.v2.pdf.
    const QString pdf = work.filePath(QFileInfo(docxPath).completeBaseName() + QStringLiteral(".pdf"));
    // An exit code of 0 does not prove that a PDF was written.
    if (!QFileInfo::exists(pdf))
        throw EOleException(QStringLiteral("No se pudo convertir el documento a PDF"));
    RunToEnd(CommandLine("VNM_PRINT_COMMAND", QStringLiteral("lp -n {copies} {file}"),
                         {{QStringLiteral("file"), pdf}, {QStringLiteral("copies"), QString::number(copies)}}));
}

}  // namespace

QStringList CommandLine(const char* setting, const QString& fallback, const QMap<QString, QString>& values)
{
    const QString configured = qEnvironmentVariable(setting);
    QStringList args = QProcess::splitCommand(configured.trimmed().isEmpty() ? fallback : configured);
    bool hasFile = false;
    for (QString& a : args) {
        // Looked for before the replacement removes the placeholder. A setting "viewer -r" has
        // none, so the path is added at the end: viewer, -r, path.
        hasFile = hasFile || a.contains(QStringLiteral("{file}"));
        for (auto it = values.begin(); it != values.end(); ++it)
            a.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    }
    if (!hasFile && values.contains(QStringLiteral("file")))
        args << values.value(QStringLiteral("file"));
    // A program alone, with no argument to work on, is refused too.
    if (args.size() < 2 || args.first().isEmpty())
        throw EOleException(QStringLiteral("La orden %1 no es válida").arg(QString::fromLatin1(setting)));
    return args;
}

QStringList OpenCommandFor(const QString& docxPath)
{
    // The word processor itself: the desktop's opener knows no program for
    // .docx unless the desktop installed one.
    return CommandLine("VNM_OPEN_COMMAND", QStringLiteral("soffice {file}"), {{QStringLiteral("file"), docxPath}});
}

void OpenDocumentForUser(const QString& docxPath)
{
    const QStringList command = OpenCommandFor(docxPath);
    // The signals WatchViewer relies on need an application object; without one the viewer is
    // started detached and only a failed start can be told.
    if (QCoreApplication::instance()) {
        WatchViewer(command, docxPath);
        return;
    }
    if (!QProcess::startDetached(command.first(), command.mid(1)))
        throw EOleException(ShowFailureMessage(docxPath, QStringLiteral("no se encontró el programa %1").arg(command.first())));
}

void SetShowFailureHandler(ShowFailureHandler handler)
{
    FailureHandler() = std::move(handler);
}

void ReportShowFailure(const QString& message)
{
    // A copy: the handler may replace itself while it runs.
    const ShowFailureHandler handler = FailureHandler();
    if (handler)
        handler(message);
    else
        qWarning().noquote() << message;
}

QString ShowFailureMessage(const QString& docxPath, const QString& detail)
{
    QString message = QStringLiteral("No se pudo mostrar el documento; quedó guardado en %1").arg(QDir::toNativeSeparators(docxPath));
    if (!detail.isEmpty())
        message += QStringLiteral("\n\n") + detail;
    return message;
}

QString PrintFailureMessage(const QString& savedPath, const QString& reason)
{
    QString message = QStringLiteral("No se pudo imprimir el documento");
    if (!savedPath.isEmpty())
        message += QStringLiteral("; quedó guardado en %1").arg(QDir::toNativeSeparators(savedPath));
    return message + QStringLiteral("\n\n") + reason;
}

void PrintDocumentFile(const QString& docxPath, int copies, bool saved)
{
    try {
        ConvertAndPrint(docxPath, copies);
    } catch (const Exception& e) {
        // An unsaved document passes an empty path, so the message does not send the user to a
        // file that will not stay.
        throw EOleException(PrintFailureMessage(saved ? docxPath : QString(), e.Message()));
    }
}
