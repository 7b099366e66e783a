#pragma once
// Handing a finished document to the desktop: showing it in the user's word
// processor and printing it. The commands are settings (environment
// variables) split into a program and its arguments; the file names are
// substituted into single arguments afterwards, never through a shell.
//
//   VNM_OPEN_COMMAND   default: xdg-open {file}
//   VNM_PDF_COMMAND    default: soffice --headless -env:UserInstallation={profile}
//                               --convert-to pdf --outdir {outdir} {file}
//   VNM_PRINT_COMMAND  default: lp -n {copies} {file}
//
// A command without {file} gets the file as its last argument. Settings are
// split as QProcess::splitCommand does: blanks separate, double quotes group.
#include <QMap>
#include <QString>
#include <QStringList>

// The program and arguments of a command setting with its placeholders filled.
QStringList CommandLine(const char* setting, const QString& fallback, const QMap<QString, QString>& values);

// Starts the viewer and returns; raises EOleException when it cannot start.
void OpenDocumentForUser(const QString& docxPath);
// Converts the document to PDF and sends it to the default printer, waiting
// for both; raises EOleException when either fails.
void PrintDocumentFile(const QString& docxPath, int copies);
