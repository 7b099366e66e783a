#pragma once
// Every file the product writes goes to a temporary file beside its name
// and is renamed over it once complete, so a failed write (a full disk, a
// read-only folder) leaves the old copy as it was.
#include <QByteArray>
#include <QString>

// Raises EFCreateError naming the file and the reason.
void WriteFileAside(const QString& fileName, const QByteArray& bytes);
