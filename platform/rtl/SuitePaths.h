#pragma once
// Where the suite's fixed Windows folders live on this machine.
#include <QString>

// The suite folder: $VARNEL_HOME, else ~/Varnel.
QString SuiteRoot();
// "C:\Varnel\..." in any letter case becomes the same path below SuiteRoot()
// with '/' separators; each part names an existing entry whatever its case,
// so "textos.ini" and "Textos.ini" are one file. Other paths only get '/'.
QString MapSuitePath(const QString& windowsPath);
// The folder of the suite's programs: SuiteRoot()/Version.
QString SuiteProgramFolder();
// The program `path` names, resolved (symbolic links followed), when it is a
// file inside SuiteProgramFolder(); else an empty text.
QString SuiteProgram(const QString& path);
// The user's documents folder, without a trailing separator.
QString PersonalDocumentsFolder();
