#pragma once
// Every test process of this folder runs with its own runtime folder
// (XDG_RUNTIME_DIR) and its own settings store, so the launch hand-off and
// the settings never touch the user's.
#include <QJsonObject>
#include <QList>
#include <QString>

QString TestRuntimeDir();
QString TestConfigDir();
// The JSON lines of a log file, oldest first.
QList<QJsonObject> ReadJsonLines(const QString& path);
