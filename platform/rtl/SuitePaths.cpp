/*
 * Turns Windows-style paths of the suite into paths under a local root, and finds the program and
 * documents folders. The root is read from the environment at each call, with a folder in the
 * user's home as fallback. MapSuitePath rebuilds a path part by part from that root, and both the
 * program folder and the check on a program's path build on it.
 */
#include "SuitePaths.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// The entry of `folder` whose name equals `name` ignoring case, else `name` itself.
QString ExistingCase(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    if (dir.exists(name))
        return name;
    for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    // A name not on disk is kept as written, so paths of files yet to be created can be mapped
    // too.
    return name;
}

}  // namespace

QString SuiteRoot()
{
    const QString home = qEnvironmentVariable("VARNEL_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return QDir::homePath() + QStringLiteral("/Varnel");
}

QString MapSuitePath(const QString& windowsPath)
{
    QString path = windowsPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The closing group demands a slash or the end, so a folder whose name merely begins like the
    // suite's is not mapped.
    static const QRegularExpression suitePrefix(QStringLiteral("^[A-Za-z]:/+Varnel(/|$)"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = suitePrefix.match(path);
    if (!m.hasMatch())
        return path;
    QString result = SuiteRoot();
    const QStringList parts = path.mid(m.capturedLength()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // No part may climb out of the suite folder.
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            continue;
        result += QLatin1Char('/') + ExistingCase(result, part);
    }
    if (path.endsWith(QLatin1Char('/')) && !parts.isEmpty())
        result += QLatin1Char('/');
    return result;
}

QString SuiteProgramFolder()
{
    return MapSuitePath(QStringLiteral("C:\\Varnel\\Version"));
}

QString SuiteProgram(const QString& path)
{
    const QString folder = QFileInfo(SuiteProgramFolder()).canonicalFilePath();
    const QFileInfo program(path);
    const QString resolved = program.canonicalFilePath();
    if (folder.isEmpty() || resolved.isEmpty() || !QFileInfo(resolved).isFile())
        return QString();
    // Both sides are canonical, with links resolved, and the added slash keeps a sibling such as
    // "Version2" from matching.
    return resolved.startsWith(folder + QLatin1Char('/')) ? resolved : QString();
}

QString PersonalDocumentsFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}
