#include "DocumentCommands.h"

#include "WordError.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

namespace {

constexpr int kCommandTimeoutMs = 180000;

void RunToEnd(const QStringList& command, const QString& what)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(command.first(), command.mid(1));
    const bool finished = p.waitForStarted() && p.waitForFinished(kCommandTimeoutMs);
    if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (p.state() != QProcess::NotRunning)
            p.kill();
        throw EOleException(QStringLiteral("No se pudo %1: %2 %3")
                                .arg(what, command.join(QLatin1Char(' ')),
                                     QString::fromLocal8Bit(p.readAll()).trimmed()));
    }
}

}  // namespace

QStringList CommandLine(const char* setting, const QString& fallback, const QMap<QString, QString>& values)
{
    const QString configured = qEnvironmentVariable(setting);
    QStringList args = QProcess::splitCommand(configured.trimmed().isEmpty() ? fallback : configured);
    bool hasFile = false;
    for (QString& a : args) {
        hasFile = hasFile || a.contains(QStringLiteral("{file}"));
        for (auto it = values.begin(); it != values.end(); ++it)
            a.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
    }
    if (!hasFile && values.contains(QStringLiteral("file")))
        args << values.value(QStringLiteral("file"));
    if (args.size() < 2 || args.first().isEmpty())
        throw EOleException(QStringLiteral("La orden %1 no es válida").arg(QString::fromLatin1(setting)));
    return args;
}

void OpenDocumentForUser(const QString& docxPath)
{
    const QStringList command = CommandLine("VNM_OPEN_COMMAND", QStringLiteral("xdg-open {file}"),
                                            {{QStringLiteral("file"), docxPath}});
    if (!QProcess::startDetached(command.first(), command.mid(1)))
        throw EOleException(QStringLiteral("No se pudo mostrar el documento %1 con %2").arg(docxPath, command.first()));
}

void PrintDocumentFile(const QString& docxPath, int copies)
{
    QTemporaryDir work;
    if (!work.isValid())
        throw EOleException(QStringLiteral("No se pudo crear la carpeta temporal de impresión"));
    // Each conversion gets its own office profile: parallel runs sharing one lose files.
    const QString profile = QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString();
    RunToEnd(CommandLine("VNM_PDF_COMMAND",
                         QStringLiteral("soffice --headless -env:UserInstallation={profile} --convert-to pdf --outdir {outdir} {file}"),
                         {{QStringLiteral("file"), docxPath}, {QStringLiteral("outdir"), work.path()},
                          {QStringLiteral("profile"), profile}}),
             QStringLiteral("convertir el documento a PDF"));
    const QString pdf = work.filePath(QFileInfo(docxPath).completeBaseName() + QStringLiteral(".pdf"));
    if (!QFileInfo::exists(pdf))
        throw EOleException(QStringLiteral("No se pudo convertir el documento %1 a PDF").arg(docxPath));
    RunToEnd(CommandLine("VNM_PRINT_COMMAND", QStringLiteral("lp -n {copies} {file}"),
                         {{QStringLiteral("file"), pdf}, {QStringLiteral("copies"), QString::number(copies)}}),
             QStringLiteral("imprimir el documento"));
}
