#include "DemoDatabase.h"
#include "PasswordHash.h"
#include "ServerTestSupport.h"
#include "SysUtils.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DemoDatabaseTest : public testing::TestWithParam<TDbEngine> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_ENGINE(GetParam());
        db = OpenPrivateDemoDatabase(GetParam());
    }

    void writeTemplate(const QString& name, const QByteArray& content)
    {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray stored(const QString& name)
    {
        TDataPacket p = db->Query(QStringLiteral("SELECT CON_ARCH FROM SV_PLANT WHERE NOM_ARCH = :N"), {name});
        return p.rows.isEmpty() ? QByteArray("<none>") : p.rows[0][0].toByteArray();
    }

    std::unique_ptr<TDbConnection> db;
    QTemporaryDir folder;
};

TEST_P(DemoDatabaseTest, EveryUserGetsTheSettingsPasswordWithItsOwnSalt)
{
    TDataPacket users = db->Query(QStringLiteral("SELECT COD_USUA, SAL_CLAV, HAS_CLAV FROM SV_USUAR"));
    ASSERT_GE(users.rows.size(), 2);
    QSet<QString> salts;
    for (const QVector<Variant>& u : users.rows) {
        SCOPED_TRACE(VarToStr(u[0]).toStdString());
        EXPECT_TRUE(PasswordMatches(VarToStr(u[1]), QString::fromUtf8(kTestPassword), VarToStr(u[2])));
        EXPECT_FALSE(PasswordMatches(VarToStr(u[1]), QStringLiteral("otra"), VarToStr(u[2])));
        EXPECT_NE(VarToStr(u[2]), QString::fromUtf8(kTestPassword));
        salts.insert(VarToStr(u[1]));
    }
    EXPECT_EQ(salts.size(), users.rows.size());
}

TEST_P(DemoDatabaseTest, TemplatesOfAFolderReplaceThoseOfTheSameName)
{
    writeTemplate(QStringLiteral("VRCesadef.doc"), QByteArray("nueva\x00version", 13));
    writeTemplate(QStringLiteral("VRCertif.doc"), QByteArray());
    LoadTemplates(*db, folder.path());
    EXPECT_EQ(stored(QStringLiteral("VRCesadef.doc")), QByteArray("nueva\x00version", 13));
    EXPECT_EQ(stored(QStringLiteral("VRCertif.doc")), QByteArray());
    LoadTemplates(*db, folder.path());
    EXPECT_EQ(db->Query(QStringLiteral("SELECT COUNT(*) FROM SV_PLANT WHERE NOM_ARCH LIKE 'VRCe%'")).rows[0][0].toInt(), 2);
}

TEST_P(DemoDatabaseTest, OnlyWordDocumentsOfAFolderReachTheStore)
{
    writeTemplate(QStringLiteral("VCertifCesaDef.doc"), QByteArray("doc"));
    writeTemplate(QStringLiteral("Otra.docx"), QByteArray("docx"));
    writeTemplate(QStringLiteral("cmake_install.cmake"), QByteArray("build"));
    LoadTemplates(*db, folder.path());
    EXPECT_EQ(stored(QStringLiteral("VCertifCesaDef.doc")), QByteArray("doc"));
    EXPECT_EQ(stored(QStringLiteral("Otra.docx")), QByteArray("docx"));
    EXPECT_EQ(db->Query(QStringLiteral("SELECT COUNT(*) FROM SV_PLANT WHERE NOM_ARCH = 'cmake_install.cmake'"))
                  .rows[0][0].toInt(), 0);
}

TEST_P(DemoDatabaseTest, AMissingTemplateFolderLeavesTheDatabaseAsItWas)
{
    db->Execute(QStringLiteral("DELETE FROM NM_CESAN WHERE COD_EMPR = 2"));
    const int rows = db->Query(QStringLiteral("SELECT COUNT(*) FROM NM_CESAN")).rows[0][0].toInt();
    EXPECT_THROW(CreateDemoDatabase(*db, QStringLiteral("otra"), folder.path() + QStringLiteral("/no-existe")),
                 EDatabaseError);
    EXPECT_EQ(db->Query(QStringLiteral("SELECT COUNT(*) FROM NM_CESAN")).rows[0][0].toInt(), rows);
    // a refresh puts the demo rows back
    CreateDemoDatabase(*db, QStringLiteral("otra"), QString());
    EXPECT_GT(db->Query(QStringLiteral("SELECT COUNT(*) FROM NM_CESAN")).rows[0][0].toInt(), rows);
}

INSTANTIATE_TEST_SUITE_P(Engines, DemoDatabaseTest, testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL),
                         EngineLabel);

} // namespace

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

TEST(DemoDatabaseFile, IsBuiltAsideSoAFailedBuildLeavesTheOldFileAndKilledBuildsLeaveNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("varnel.db"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("copia anterior");
    old.close();
    // what a killed creation leaves: no process has that number
    for (const char* stale : {"varnel.db.999999999.tmp", "varnel.db.999999999.tmp-journal"}) {
        QFile file(dir.filePath(QString::fromLatin1(stale)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString password = QString::fromUtf8(kTestPassword);
    EXPECT_THROW(CreateDemoDatabaseFile(path, password, dir.filePath(QStringLiteral("no-existe")), true), EDatabaseError);
    EXPECT_EQ(fileBytes(path), QByteArray("copia anterior"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("varnel.db")});

    EXPECT_THROW(CreateDemoDatabaseFile(path, password, QString(), false), EDatabaseError) << "an existing one is kept";
    EXPECT_EQ(fileBytes(path), QByteArray("copia anterior"));

    CreateDemoDatabaseFile(path, password, QString(), true);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("varnel.db")});
    EXPECT_FALSE(TDbConnection::OpenSQLite(path)->Query(QStringLiteral("SELECT COD_USUA FROM SV_USUAR")).rows.isEmpty());
}

} // namespace
