/*
 * Checks that WriteFileAside either replaces a file completely or raises EFCreateError and keeps
 * the earlier copy. The tests work in temporary folders, read the result back through contents and
 * list the folder to show that nothing else was left there.
 */
#include "FileWriting.h"
#include "SysUtils.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

// A file that can't be opened reads as empty, so compare the result with non-empty text.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Files may grow only to `bytes` while it lives: a full disk, for whoever runs the tests.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error
        // instead.
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // Only the soft limit drops, because an unprivileged process could not raise the hard one
        // again.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the signal handler, so the default action never meets the low
        // limit.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_old{};
    void (*m_signal)(int);
};

TEST(WriteFileAside, WritesTheWholeFileOverTheOldCopy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("datos.xml"));
    WriteFileAside(path, "primera");
    WriteFileAside(path, "segunda versión");
    EXPECT_EQ(contents(path), QByteArray("segunda versión"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("datos.xml")});
}

TEST(WriteFileAside, AFailedWriteKeepsTheOldCopyAndSaysSo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("datos.xml"));
    WriteFileAside(path, "copia anterior");
    {
        FileSizeLimit full(1000);
        try {
            WriteFileAside(path, QByteArray(100000, 'x'));
            ADD_FAILURE() << "written past the limit";
        } catch (const EFCreateError& e) {
            EXPECT_TRUE(e.Message().endsWith(QStringLiteral(". File too large"))) << e.Message().toStdString();
        }
    }
    EXPECT_EQ(contents(path), QByteArray("copia anterior"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("datos.xml")}) << "no half-file left";
    try {
        WriteFileAside(dir.filePath(QStringLiteral("no/existe/datos.xml")), "x");
        ADD_FAILURE() << "written into a missing folder";
    } catch (const EFCreateError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot create file \"") + dir.filePath(QStringLiteral("no/existe/datos.xml"))));
    }
}

} // namespace
