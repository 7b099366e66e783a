#pragma once
// A document as a reader sees it: LibreOffice headless turns it into PDF on
// a profile of its own, and pdftotext reads the pages back as text.
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

namespace office_pdf {

inline bool Available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// Converts `documents` into `outdir`; empty when it worked, else what LibreOffice said.
inline QString Convert(const QStringList& documents, const QString& outdir)
{
    QTemporaryDir profile;
    QProcess office;
    office.setProcessChannelMode(QProcess::MergedChannels);
    office.start(QStringLiteral("soffice"),
                 QStringList{QStringLiteral("--headless"),
                             QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                             QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), outdir}
                     + documents);
    if (!office.waitForFinished(180000))
        return QStringLiteral("soffice did not finish");
    if (office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0)
        return QStringLiteral("soffice exited with %1: %2").arg(office.exitCode()).arg(QString::fromUtf8(office.readAll()));
    return {};
}

// The PDF that Convert wrote for `document`.
inline QString PdfOf(const QString& document, const QString& outdir)
{
    return outdir + QLatin1Char('/') + QFileInfo(document).completeBaseName() + QStringLiteral(".pdf");
}

// The PDF's text, pages separated by form feeds; `layout` keeps each line as placed on the page.
inline QString Text(const QString& pdf, bool layout = true)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 layout ? QStringList{QStringLiteral("-layout"), pdf, QStringLiteral("-")} : QStringList{pdf, QStringLiteral("-")});
    reader.waitForFinished(60000);
    return QString::fromUtf8(reader.readAllStandardOutput());
}

} // namespace office_pdf
