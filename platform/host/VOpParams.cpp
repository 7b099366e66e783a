/*
 * Keeps one launch text as UTF-8 in a file of the user's runtime folder, where SetParams replaces
 * or removes it and GetParams reads it without using it up.
 */
#include "VOpParams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QString>
#include <algorithm>
#include <cstring>

namespace {

QString LaunchFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
           + QStringLiteral("/varnel-launch-params");
}

} // namespace

int32_t GetParams(char16_t* buffer, int32_t size)
{
    // A file that is absent or cannot be opened reads as an empty text, so the result is 0.
    QFile file(LaunchFile());
    const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    const auto length = int32_t(text.size());
    if (buffer && size > 0) {
        // A text of 10 units in a buffer of 8 gives 7 units and a zero, and still returns 10.
        const int32_t copied = std::min(length, size - 1);
        std::memcpy(buffer, text.utf16(), size_t(copied) * sizeof(char16_t));
        buffer[copied] = 0;
    }
    return length;
}

int32_t SetParams(const char16_t* text)
{
    const QString value = text ? QString::fromUtf16(text) : QString();
    const QString path = LaunchFile();
    if (value.isEmpty())
        return QFile::exists(path) && !QFile::remove(path) ? -1 : 0;
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write(value.toUtf8());
    if (!file.commit())
        return -1;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return 0;
}
