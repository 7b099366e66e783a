/*
 * Gives the test process a temporary folder for runtime files and settings, and reads JSON line
 * logs. A global test environment creates the folder before the first test and deletes it after
 * the last, so the two path functions work only in between.
 */
#include "HostTestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class HostTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_root = std::make_unique<QTemporaryDir>();
        QDir(m_root->path()).mkdir("runtime");
        QFile::setPermissions(TestRuntimeDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QDir(m_root->path()).mkdir("config");
        // Child processes inherit both through the environment.
        qputenv("XDG_RUNTIME_DIR", TestRuntimeDir().toUtf8());
        qputenv("XDG_CONFIG_HOME", TestConfigDir().toUtf8());
        // Covers QSettings objects in this process; child processes rely on XDG_CONFIG_HOME.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, TestConfigDir());
    }
    void TearDown() override { m_root.reset(); }
    static QString Root() { return s_instance->m_root->path(); }
    static HostTestEnvironment* s_instance;

private:
    std::unique_ptr<QTemporaryDir> m_root;
};

// Registered during static initialization, before the tests run. GoogleTest takes ownership, so
// this pointer must not be deleted.
HostTestEnvironment* HostTestEnvironment::s_instance =
    static_cast<HostTestEnvironment*>(::testing::AddGlobalTestEnvironment(new HostTestEnvironment));

} // namespace

QString TestRuntimeDir()
{
    return HostTestEnvironment::Root() + "/runtime";
}

QString TestConfigDir()
{
    return HostTestEnvironment::Root() + "/config";
}

QList<QJsonObject> ReadJsonLines(const QString& path)
{
    QList<QJsonObject> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    // A final newline leaves an empty last piece, which is skipped.
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            lines << QJsonDocument::fromJson(line).object();
    return lines;
}
