/*
 * Writes text lines to a file that stays locked while it is open. A name is assigned first, then
 * Rewrite or Append opens the file through one shared routine that also takes the lock, and
 * CloseFile releases both. Failures of the file itself gather in Fail, which adds Qt's error text.
 */
#include "TextFile.h"
#include "SysUtils.h"

#include <fcntl.h>

void TTextFile::AssignFile(const QString& fileName)
{
    if (m_file.isOpen())
        throw EInOutError(QStringLiteral("I/O error 102: %1 is still open").arg(m_file.fileName()));
    m_file.setFileName(fileName);
}

// Emptied only once the lock is held, so a file in use keeps its lines.
void TTextFile::Rewrite()
{
    Open(QIODevice::ReadWrite);
    if (!m_file.resize(0))
        Fail();
}

void TTextFile::Append()
{
    // The Append flag keeps Qt from emptying the file, which WriteOnly alone would do.
    Open(QIODevice::WriteOnly | QIODevice::Append);
}

void TTextFile::Open(QIODevice::OpenMode mode)
{
    if (m_file.fileName().isEmpty())
        throw EInOutError(QStringLiteral("I/O error 102: no file name assigned"));
    // Opening again closes the earlier handle first, which also gives up its lock.
    if (m_file.isOpen())
        m_file.close();
    if (!m_file.open(mode))
        Fail();
    // Held while open, so that another program, or another open in this
    // one, sees the file in use.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    // Start and length stay 0, which covers the whole file however far it grows.
    lock.l_whence = SEEK_SET;
    if (::fcntl(m_file.handle(), F_OFD_SETLK, &lock) != 0) {
        m_file.close();
        throw EInOutError(QStringLiteral("I/O error 32: %1 is in use by another program").arg(m_file.fileName()));
    }
}

void TTextFile::Writeln(const QString& line)
{
    if (!m_file.isOpen())
        throw EInOutError(QStringLiteral("I/O error 103: %1 is not open").arg(m_file.fileName()));
    // Text and line end go out in one write, followed by a flush so that nothing waits in Qt's
    // buffer.
    const QByteArray bytes = line.toUtf8() + "\r\n";
    if (m_file.write(bytes) != bytes.size() || !m_file.flush())
        Fail();
}

void TTextFile::CloseFile()
{
    if (!m_file.isOpen())
        throw EInOutError(QStringLiteral("I/O error 103: %1 is not open").arg(m_file.fileName()));
    const bool ok = m_file.flush();
    // The file is closed and its lock released even if the flush failed; the error is raised
    // afterwards.
    m_file.close();
    if (!ok)
        Fail();
}

void TTextFile::Fail() const
{
    throw EInOutError(QStringLiteral("I/O error: %1: %2").arg(m_file.fileName(), m_file.errorString()));
}
