#pragma once
// Every file the product writes goes to a temporary file beside its name
// and is renamed over it once complete, so a failed write (a full disk, a
// read-only folder) leaves the old copy as it was.
#include <QByteArray>
#include <QString>

class QIODevice;

// Raises EFCreateError naming the file and the reason.
void WriteFileAside(const QString& fileName, const QByteArray& bytes);
// Writes all of `bytes`, or fails; on failure the device's errorString() is
// the system's reason (a short write alone leaves it at "Unknown error").
bool WriteAll(QIODevice& device, const QByteArray& bytes);

// The system's reason for an error number (errno), in Spanish: the messages
// name it to users whose system may speak another language.
QString SystemErrorText(int code);
