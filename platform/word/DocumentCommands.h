#pragma once
// Handing a finished document to the desktop: showing it in the user's word
// processor and printing it. The commands are settings (environment
// variables) split into a program and its arguments; the file names are
// substituted into single arguments afterwards, never through a shell.
//
//   VNM_OPEN_COMMAND   default: soffice {file} (the word processor the set-up installs)
//   VNM_PDF_COMMAND    default: soffice --headless -env:UserInstallation={profile}
//                               --convert-to pdf --outdir {outdir} {file}
//   VNM_PRINT_COMMAND  default: lp -n {copies} {file}
//
// A command without {file} gets the file as its last argument. Settings are
// split as QProcess::splitCommand does: blanks separate, double quotes group.
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

// The program and arguments of a command setting with its placeholders filled.
QStringList CommandLine(const char* setting, const QString& fallback, const QMap<QString, QString>& values);

// The viewer's command for a document.
QStringList OpenCommandFor(const QString& docxPath);
// Starts the viewer and returns. A viewer that cannot start or ends with an
// error is reported to the show-failure handler with a message naming the
// saved file; without an event loop it raises EOleException instead.
void OpenDocumentForUser(const QString& docxPath);
// Where a failed showing is told: the forms put the user's screen here. An
// empty handler logs the message.
using ShowFailureHandler = std::function<void(const QString& message)>;
void SetShowFailureHandler(ShowFailureHandler handler);
// Tells the handler (used also when the document cannot be written for showing).
void ReportShowFailure(const QString& message);
// The message of a document that could not be shown.
QString ShowFailureMessage(const QString& docxPath, const QString& detail);
// Converts the document to PDF and sends it to the default printer, waiting
// for both; raises EOleException when either fails, with the message below
// (saved: the document stays in docxPath, which the message names).
void PrintDocumentFile(const QString& docxPath, int copies, bool saved = true);
// The message of a document that could not be printed: where it was saved
// (none when empty) and why, as the converter or the printer said it.
QString PrintFailureMessage(const QString& savedPath, const QString& reason);
