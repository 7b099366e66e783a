/*
 * Resets and reads the peak resident memory that Linux keeps for this process under /proc/self.
 */
#include "BenchMemory.h"

#include <QFile>
#include <QRegularExpression>

void ResetPeakMemory()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

double PeakMemoryMiB()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression hwm(QStringLiteral("VmHWM:\\s*(\\d+)\\s*kB"));
    const QRegularExpressionMatch m = hwm.match(QString::fromLatin1(file.readAll()));
    // The kernel reports kB, so 204800 becomes 200; an unreadable or missing value gives 0.
    return m.hasMatch() ? m.captured(1).toDouble() / 1024.0 : 0;
}
