/*
 * Checks the building of the demo database, the loading of document templates into SV_PLANT, and
 * the command-line tool. The fixture gives each test a demo database of its own and a temporary
 * folder; tests write files with writeTemplate, load them through LoadTemplates,
 * CreateDemoDatabase or the tool, and read them back with stored. Where something must stay
 * untouched, a count or a text dump of the tables is taken first and compared afterwards. The tool
 * runs as a separate process, so it is judged by its exit code, its output and what it leaves in
 * the database.
 */
#include "DemoDatabase.h"
#include "PasswordHash.h"
#include "ServerTestSupport.h"
#include "SysUtils.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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
        // The file is closed when this returns, so its content is written out before a loader
        // reads the folder. The ASSERT leaves this helper but not the calling test.
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray stored(const QString& name)
    {
        TDataPacket p = db->Query(QStringLiteral("SELECT CON_ARCH FROM SV_PLANT WHERE NOM_ARCH = :N"), {name});
        // A marker for a missing row, so that a template stored with zero bytes is told apart from
        // one that was never stored.
        return p.rows.isEmpty() ? QByteArray("<none>") : p.rows[0][0].toByteArray();
    }

    std::unique_ptr<TDbConnection> db;
    QTemporaryDir folder;
};

TEST_P(DemoDatabaseTest, EveryUserGetsTheSettingsPasswordWithItsOwnSalt)
{
    if (GetParam() == TDbEngine::PostgreSQL)
        GTEST_SKIP() << "on PostgreSQL each user's role has the password (see the shared-access tests)";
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
    // 13 bytes: 5 for nueva, the zero byte and 7 for version. Without the length the text would
    // end at the zero, and the test would not notice a loader that cuts binary content there.
    writeTemplate(QStringLiteral("VRCesadef.doc"), QByteArray("nueva\x00version", 13));
    writeTemplate(QStringLiteral("VRCertif.doc"), QByteArray());
    LoadTemplates(*db, folder.path());
    EXPECT_EQ(stored(QStringLiteral("VRCesadef.doc")), QByteArray("nueva\x00version", 13));
    EXPECT_EQ(stored(QStringLiteral("VRCertif.doc")), QByteArray());
    // A second load must replace the rows and not add to them: the count below stays at 2, one for
    // each file.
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
    // With these rows gone the count is below the demo's own. A build that put them back before
    // failing on the folder would change the count, which is how a partial refresh would show.
    db->Execute(QStringLiteral("DELETE FROM NM_CESAN WHERE COD_EMPR = 2"));
    const int rows = db->Query(QStringLiteral("SELECT COUNT(*) FROM NM_CESAN")).rows[0][0].toInt();
    EXPECT_THROW(CreateDemoDatabase(*db, QStringLiteral("otra"), folder.path() + QStringLiteral("/no-existe")),
                 EDatabaseError);
    EXPECT_EQ(db->Query(QStringLiteral("SELECT COUNT(*) FROM NM_CESAN")).rows[0][0].toInt(), rows);
    // a refresh puts the demo rows back
    CreateDemoDatabase(*db, QStringLiteral("otra"), QString());
    EXPECT_GT(db->Query(QStringLiteral("SELECT COUNT(*) FROM NM_CESAN")).rows[0][0].toInt(), rows);
}

// Every row of every table but the template store, as text, in a fixed order.
QStringList RowsOutsideTheStore(TDbConnection& db)
{
    const QString tables = db.Engine() == TDbEngine::SQLite
        ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")
        : QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = 'public' ORDER BY tablename");
    QStringList all;
    for (const QVector<Variant>& t : db.Query(tables).rows) {
        const QString table = VarToStr(t[0]);
        // PostgreSQL folds unquoted names to lower case, so the store may be listed there as
        // sv_plant.
        if (table.compare(QStringLiteral("SV_PLANT"), Qt::CaseInsensitive) == 0)
            continue;
        QStringList rows;
        for (const QVector<Variant>& row : db.Query(QStringLiteral("SELECT * FROM %1").arg(table)).rows) {
            QStringList values;
            // VarToStr accepts a Null, so without a marker a change from Null to blank text would
            // go unseen.
            for (const Variant& v : row)
                values << (VarIsNull(v) ? QStringLiteral("<null>") : VarToStr(v));
            rows << values.join(QLatin1Char('|'));
        }
        // Without ORDER BY the engine may return rows in any order, and an update can move them,
        // so they are sorted before comparing.
        rows.sort();
        all << table << rows;
    }
    return all;
}

// The tool's templates-only mode, as the run script calls it on a database
// kept from an earlier build.
TEST_P(DemoDatabaseTest, TheTemplatesOnlyModeBringsTheFoldersTemplatesAndTouchesNothingElse)
{
    const QString target = NewDatabase(GetParam());
    // Replaces the database of SetUp, because the tool needs the connection text and the fixture
    // keeps just the connection.
    db = TDbConnection::Open(target);
    QTemporaryDir earlier;
    QFile old(QDir(earlier.path()).filePath(QStringLiteral("VRCesadef.doc")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("de la versión anterior");
    // Closed by hand because old lives until the end of the test, while CreateDemoDatabase has to
    // read the finished content.
    old.close();
    CreateDemoDatabase(*db, QString::fromUtf8(kTestPassword), earlier.path());
    db->Execute(QStringLiteral("INSERT INTO SV_PLANT (NOM_ARCH, CON_ARCH) VALUES ('Propia.doc', :C)"),
                {Variant(QByteArray("del usuario"))});
    db->Execute(QStringLiteral("DELETE FROM NM_CESAN WHERE COD_EMPR = 2"));  // what the user did meanwhile
    const QStringList before = RowsOutsideTheStore(*db);
    writeTemplate(QStringLiteral("VRCesadef.doc"), QByteArray("actual"));
    writeTemplate(QStringLiteral("VRCesaExfalle.doc"), QByteArray("nueva"));

    QProcess tool;
    tool.start(QStringLiteral(VNM_DEMO_DB_TOOL), {QStringLiteral("--templates-only"), target, folder.path()});
    ASSERT_TRUE(tool.waitForFinished(60000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

    // Three outcomes: a new name is added, a known name takes the folder's content, and a name
    // absent from the folder keeps what the user put in.
    EXPECT_EQ(stored(QStringLiteral("VRCesaExfalle.doc")), QByteArray("nueva"));
    EXPECT_EQ(stored(QStringLiteral("VRCesadef.doc")), QByteArray("actual"));
    EXPECT_EQ(stored(QStringLiteral("Propia.doc")), QByteArray("del usuario"));
    EXPECT_EQ(RowsOutsideTheStore(*db), before);
}

TEST_P(DemoDatabaseTest, TheTemplatesOnlyModeRefusesWhatItCannotDo)
{
    const QString target = NewDatabase(GetParam());
    db = TDbConnection::Open(target);
    CreateDemoDatabase(*db, QString::fromUtf8(kTestPassword), QString());
    const QString missingFile = QDir(folder.path()).filePath(QStringLiteral("no-existe.db"));
    struct Case { const char* what; QStringList args; int exitCode; };
    // Exit code 2 goes with an incomplete command line, and 1 with a complete request that could
    // not be carried out.
    const Case cases[] = {
        {"no folder", {QStringLiteral("--templates-only"), target}, 2},
        {"a missing SQLite file", {QStringLiteral("--templates-only"), missingFile, folder.path()}, 1},
        {"a missing folder", {QStringLiteral("--templates-only"), target, folder.path() + QStringLiteral("/no")}, 1},
    };
    // A real template lies in the folder, so a refused run that loaded it anyway would show up in
    // stored below.
    writeTemplate(QStringLiteral("VRCesadef.doc"), QByteArray("actual"));
    const QStringList before = RowsOutsideTheStore(*db);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QProcess tool;
        tool.start(QStringLiteral(VNM_DEMO_DB_TOOL), c.args);
        ASSERT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), c.exitCode);
        EXPECT_FALSE(tool.readAllStandardError().isEmpty());
    }
    // By default SQLite creates a missing file on opening it, so the refusal must come before, or
    // instead of, such an open.
    EXPECT_FALSE(QFileInfo::exists(missingFile)) << "no empty database is made";
    EXPECT_EQ(stored(QStringLiteral("VRCesadef.doc")), QByteArray("<none>"));
    EXPECT_EQ(RowsOutsideTheStore(*db), before);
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

TEST(DemoDatabaseTool, HelpPrintsItsUsageWithoutAskingForThePassword)
{
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("VNM_DEMO_PASSWORD"));
        QProcess tool;
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral(VNM_DEMO_DB_TOOL), {QString::fromLatin1(option)});
        ASSERT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 0);
        const QString out = QString::fromUtf8(tool.readAllStandardOutput());
        EXPECT_TRUE(out.startsWith(QStringLiteral("uso: vnm-demo-db ARCHIVO_SQLITE|URI_POSTGRESQL"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("VNM_DEMO_PASSWORD")));
        EXPECT_TRUE(tool.readAllStandardError().isEmpty());
    }
}

TEST(DemoDatabaseFile, IsBuiltAsideSoAFailedBuildLeavesTheOldFileAndKilledBuildsLeaveNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("varnel.db"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // This text is no database, so the last build can succeed by replacing the file but not by
    // opening it as SQLite.
    old.write("copia anterior");
    old.close();
    // what a killed creation leaves: no process has that number
    for (const char* stale : {"varnel.db.999999999.tmp", "varnel.db.999999999.tmp-journal"}) {
        QFile file(dir.filePath(QString::fromLatin1(stale)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString password = QString::fromUtf8(kTestPassword);
    // The missing template folder makes the build fail. The listing then proves two things: this
    // build left no temporary file of its own, and the leftovers of the dead process went as well.
    EXPECT_THROW(CreateDemoDatabaseFile(path, password, dir.filePath(QStringLiteral("no-existe")), true), EDatabaseError);
    EXPECT_EQ(fileBytes(path), QByteArray("copia anterior"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("varnel.db")});

    // The last argument allows an existing file to be replaced; with false the call refuses and
    // leaves it.
    EXPECT_THROW(CreateDemoDatabaseFile(path, password, QString(), false), EDatabaseError) << "an existing one is kept";
    EXPECT_EQ(fileBytes(path), QByteArray("copia anterior"));

    CreateDemoDatabaseFile(path, password, QString(), true);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("varnel.db")});
    EXPECT_FALSE(TDbConnection::OpenSQLite(path)->Query(QStringLiteral("SELECT COD_USUA FROM SV_USUAR")).rows.isEmpty());
}

} // namespace
