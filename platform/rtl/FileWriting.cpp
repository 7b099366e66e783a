/*
 * Writes byte arrays to files whole or not at all, and words system error numbers in Spanish.
 * WriteFileAside opens a QSaveFile, passes it to WriteAll and commits it; the target is replaced
 * only by that commit. SystemErrorText stands apart and only looks up a number.
 */
#include "FileWriting.h"
#include "SysUtils.h"
#include <QHash>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

void WriteFileAside(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile file(fileName);
    // The chain stops at the first step that fails, so errorString() below tells of that step.
    // Without the commit QSaveFile discards its temporary file.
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
        // Zero counts as failure too, or the loop would repeat without progress. Empty input
        // writes nothing and succeeds.
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

QString SystemErrorText(int code)
{
    static const QHash<int, const char*> kTexts = {
        {EACCES, "permiso denegado"},
        {EPERM, "operación no permitida"},
        {EROFS, "el sistema de archivos es de solo lectura"},
        {ENOSPC, "no queda espacio en el disco"},
        {EDQUOT, "se excedió la cuota de disco"},
        {ENOENT, "no existe el archivo o la carpeta"},
        {ENOTDIR, "una parte de la ruta no es una carpeta"},
        {EISDIR, "es una carpeta"},
        {ENAMETOOLONG, "el nombre del archivo es demasiado largo"},
        {EEXIST, "el archivo ya existe"},
        {EIO, "error de entrada y salida del disco"},
        {EMFILE, "hay demasiados archivos abiertos"},
        {ENFILE, "hay demasiados archivos abiertos en el sistema"},
        {EFBIG, "el archivo es demasiado grande"},
        {EBUSY, "el archivo o el dispositivo está ocupado"},
        {ETXTBSY, "el archivo está ocupado"},
    };
    // A number not in the table gives a null pointer and falls through to the system's own text.
    if (const char* text = kTexts.value(code))
        return QString::fromUtf8(text);
    return QStringLiteral("error %1 del sistema (%2)").arg(code).arg(QString::fromLocal8Bit(std::strerror(code)));
}
