#pragma once
// The menu's side of the launch hand-off: before it loads a module it leaves
// a launch text both in the hand-off library and in the registry value
// "CusVerK" of the key "CoSymUndoAsq"; the module's start-up reads and
// clears both.
#include <QDateTime>
#include <QString>

// "program;user;yyyy-MM-ddTHH:mm:ss": who was launched, for whom, when.
QString MakeLaunchText(const QString& programCode, const QString& user, const QDateTime& when);
void WriteLaunchHandOff(const QString& text);
