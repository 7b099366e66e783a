#include "DemoDatabase.h"
#include "LocalAppServer.h"
#include "ServerTestSupport.h"
#include "SysUtils.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Sets environment variables for one test and puts back what was there.
class ScopedEnvironment {
public:
    // A null value removes the variable, while an empty but non-null one sets it to empty text.
    // Only the name's pointer is kept, so it must outlive this object, as a string literal does.
    void set(const char* name, const QByteArray& value)
    {
        m_saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        // Undone last to first, because one variable may be set several times. VNM_DEMO_PASSWORD
        // is set three times below, and only its first entry holds the value from before the test.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            it->wasSet ? qputenv(it->name, it->value) : qunsetenv(it->name);
    }
private:
    struct Saved { const char* name; QByteArray value; bool wasSet; };
    QVector<Saved> m_saved;
};

// Returns the server's result code; the tests expect 0 for an accepted login and 1 for a wrong
// password.
int login(IAppServer& server, const QString& user, const QString& password)
{
    Variant request(QVector<Variant>{QString(), user, password, QStringLiteral("A"), 1, QStringLiteral("VNmTolva"),
                                     QString(), QStringLiteral("DCOM")});
    Variant reply, error;
    return server.Call(QStringLiteral("ProgramLogin"), {&request, &reply, &error}).toInt();
}

TEST(LocalAppServer, EmbeddedDatabaseIsMadeOnFirstUseWithThePasswordSetting)
{
    QTemporaryDir suite, templates;
    QFile file(QDir(templates.path()).filePath(QStringLiteral("VRCesadef.doc")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("contenido de la plantilla");
    file.close();
    ScopedEnvironment env;
    env.set("VARNEL_HOME", suite.path().toUtf8());
    env.set("VNM_TEMPLATES_DIR", templates.path().toUtf8());
    RegisterLocalAppServer();

    // The null array unsets the variable, so a password from the developer's own environment
    // cannot let the creation succeed.
    env.set("VNM_DEMO_PASSWORD", QByteArray());
    try {
        CreateAppServer({});
        FAIL() << "a server without the password setting";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("VNM_DEMO_PASSWORD"))) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(EmbeddedDatabasePath()));
    // The folder must be empty as well, so the refused creation leaves no partly built file
    // either.
    EXPECT_TRUE(QDir(QFileInfo(EmbeddedDatabasePath()).absolutePath()).entryList(QDir::Files).isEmpty());

    env.set("VNM_DEMO_PASSWORD", "secreto local");
    std::unique_ptr<IAppServer> first = CreateAppServer({});
    EXPECT_EQ(EmbeddedDatabasePath(), suite.path() + QStringLiteral("/Nubo/nm/datos/varnel.db"));
    EXPECT_TRUE(QFileInfo::exists(EmbeddedDatabasePath()));
    EXPECT_EQ(login(*first, QStringLiteral("ADMIN"), QStringLiteral("secreto local")), 0);
    EXPECT_EQ(login(*first, QStringLiteral("ADMIN"), QStringLiteral("otra")), 1);

    // a second connection opens the same file and sees what the first wrote
    env.set("VNM_DEMO_PASSWORD", "cambiada");
    std::unique_ptr<IAppServer> second = CreateAppServer({});
    // The setting counts only while the file is being made. With the file in place the first
    // password still logs in, although the variable now holds another.
    EXPECT_EQ(login(*second, QStringLiteral("ADMIN"), QStringLiteral("secreto local")), 0);
    Variant request(QVector<Variant>{QStringLiteral("GetFile"), QStringLiteral("VRCesadef.doc")}), answer;
    // Stops on failure because the answer is indexed on the next line.
    ASSERT_EQ(second->Call(QStringLiteral("Generic"), {&request, &answer}).toInt(), 0);
    EXPECT_EQ(answer[1].toByteArray(), QByteArray("contenido de la plantilla"));
}

TEST(LocalAppServer, ComputerNameSelectsPostgreSQL)
{
    SKIP_UNLESS_ENGINE(TDbEngine::PostgreSQL);
    const QString admin = NewDatabase(TDbEngine::PostgreSQL);
    CreateDemoDatabase(*TDbConnection::Open(admin), QString::fromUtf8(kTestPassword), QString());
    QUrl url(admin);
    url.setUserName(QString());
    const QString uri = url.toString();
    RegisterLocalAppServer();
    std::unique_ptr<IAppServer> server = CreateAppServer({uri, {}, {}});
    Variant request(QVector<Variant>{QString(), QStringLiteral("MGOMEZ"), QString::fromUtf8(kTestPassword),
                                     QStringLiteral("C"), 1, QStringLiteral("VNmTolva"), QString(), QString()});
    Variant reply, error;
    ASSERT_EQ(server->Call(QStringLiteral("ProgramLogin"), {&request, &reply, &error}).toInt(), 0) << VarToStr(error).toStdString();
    EXPECT_EQ(VarToStr(reply[0]), QStringLiteral("PG"));
    EXPECT_EQ(VarToStr(reply[1]), uri.section(QLatin1Char('/'), -1));
    std::unique_ptr<IAppServer> unreachable = CreateAppServer({QStringLiteral("postgresql://127.0.0.1:1/nada"), {}, {}});
    EXPECT_EQ(unreachable->Call(QStringLiteral("ProgramLogin"), {&request, &reply, &error}).toInt(), 1);
    EXPECT_TRUE(VarToStr(error).startsWith(QStringLiteral("No se pudo conectar con PostgreSQL"))) << VarToStr(error).toStdString();
}

} // namespace
