#include "HostSettings.h"
#include "HostTestSupport.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

struct Field {
    const char* variable;
    // Pointer to member, so one loop can read s.*member for whichever field is in turn.
    QString THostSettings::*member;
};
const Field kFields[] = {
    {"VNM_USER", &THostSettings::User},
    {"VNM_PASSWORD", &THostSettings::Password},
    {"VNM_SERVER", &THostSettings::Server},
    {"VNM_PROTOCOL", &THostSettings::Protocol},
    {"VNM_PERMISSIONS", &THostSettings::Permissions},
    {"VNM_LOGIN_PARAM", &THostSettings::LoginParam},
    {"VNM_FILTER", &THostSettings::Filter},
    {"VNM_MODULE_PATH", &THostSettings::ModulePath},
};

class HostSettingsTest : public ::testing::Test {
protected:
    // Also clears before the test, since a variable inherited from the shell would win over the
    // store.
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        for (const Field& f : kFields)
            qunsetenv(f.variable);
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Varnel", "varnel-host").clear();
    }
    static THostSettings Typed()
    {
        THostSettings s;
        s.User = "ADMIN";
        s.Password = "clave-secreta";
        s.Server = "postgresql://127.0.0.1/varnel";
        s.Protocol = "NET";
        s.Permissions = "01A";
        s.LoginParam = "VARNEL";
        // Spaces, quotes and an operator check that the store brings special characters back
        // unchanged.
        s.Filter = "x \"AND COD_EMPL > 0\"";
        s.ModulePath = "/opt/varnel/lib/libVNmTolva.so";
        return s;
    }
};

TEST_F(HostSettingsTest, DefaultsWithNothingConfigured)
{
    const THostSettings s = LoadHostSettings();
    EXPECT_EQ(s.Protocol, "DCOM");
    EXPECT_EQ(s.ModulePath, QCoreApplication::applicationDirPath() + "/../lib/libVNmTolva.so");
    EXPECT_TRUE(s.User.isEmpty() && s.Password.isEmpty() && s.Server.isEmpty() && s.Permissions.isEmpty());
}

TEST_F(HostSettingsTest, SavedValuesComeBackExceptThePassword)
{
    SaveHostSettings(Typed());
    const THostSettings loaded = LoadHostSettings();
    for (const Field& f : kFields) {
        SCOPED_TRACE(f.variable);
        EXPECT_EQ(loaded.*f.member, f.member == &THostSettings::Password ? QString() : Typed().*f.member);
    }
    // An empty password after loading does not prove that it was not written, so the raw bytes of
    // the stored files are searched too.
    QDirIterator files(TestConfigDir(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("clave-secreta")) << qPrintable(file.fileName());
    }
}

TEST_F(HostSettingsTest, AServerIsStoredWithoutItsPasswordInAFileOnlyItsOwnerReads)
{
    const struct {
        const char *typed, *stored;
    } cases[] = {
        {"postgresql://ana:clave-secreta@db.local:5432/varnel", "postgresql://ana@db.local:5432/varnel"},
        {"postgres://ana:clave-secreta@db.local/varnel?sslmode=require", "postgres://ana@db.local/varnel?sslmode=require"},
        {"postgresql://db.local/varnel?user=ana&password=clave-secreta", "postgresql://db.local/varnel?user=ana"},
        {"postgresql://db.local/varnel?password=clave-secreta&user=ana", "postgresql://db.local/varnel?user=ana"},
        {"host=db.local password=clave-secreta dbname=varnel", "host=db.local dbname=varnel"},
        {"host=db.local dbname=varnel password = 'clave-secreta \\' x'", "host=db.local dbname=varnel"},
        {"postgresql://ana@db.local/varnel", "postgresql://ana@db.local/varnel"},
        {"db.local", "db.local"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        THostSettings typed = Typed();
        typed.Server = c.typed;
        SaveHostSettings(typed);
        EXPECT_EQ(LoadHostSettings().Server, c.stored);
        const QString file = QSettings(QSettings::NativeFormat, QSettings::UserScope, "Varnel", "varnel-host").fileName();
        EXPECT_EQ(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser),
                  QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner));
        QFile stored(file);
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        EXPECT_FALSE(stored.readAll().contains("clave-secreta"));
    }
}

TEST_F(HostSettingsTest, EachEnvironmentVariableWinsOverTheStore)
{
    SaveHostSettings(Typed());
    for (const Field& f : kFields) {
        SCOPED_TRACE(f.variable);
        // Differs from the saved value, so a match shows which source won.
        qputenv(f.variable, "desde el entorno");
        EXPECT_EQ(LoadHostSettings().*f.member, "desde el entorno");
        qputenv(f.variable, ""); // set but empty still wins
        EXPECT_EQ(LoadHostSettings().*f.member, "");
        // Leaves one variable set at a time.
        qunsetenv(f.variable);
    }
}

} // namespace
