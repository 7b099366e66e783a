/*
 * Writes bytes through QSaveFile; opening, a full-length write and the commit must all succeed, or
 * EFCreateError is thrown.
 */
#include "FileWriting.h"
#include "SysUtils.h"
#include <QSaveFile>

void WriteFileAside(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}
