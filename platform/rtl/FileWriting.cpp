#include "FileWriting.h"
#include "SysUtils.h"
#include <QSaveFile>

void WriteFileAside(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    const bool written = file.open(QIODevice::WriteOnly) && WriteAll(file, bytes) && file.commit();
    if (!written)
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

bool WriteAll(QIODevice& device, const QByteArray& bytes)
{
    // A full disk takes part of a write and reports nothing; the next write
    // of the rest is the one that meets the error.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = device.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}
