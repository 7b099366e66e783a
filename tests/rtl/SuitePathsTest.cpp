/*
 * Checks how Windows-style suite paths are turned into paths below a root folder taken from
 * VARNEL_HOME. The fixture points that variable at a fresh temporary folder before a test and puts
 * the old value back afterwards, so a test may change the variable freely.
 */
#include "SuitePaths.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SuitePaths : public ::testing::Test {
protected:
    QTemporaryDir root;
    QByteArray saved = qgetenv("VARNEL_HOME");
    void SetUp() override { qputenv("VARNEL_HOME", root.path().toUtf8()); }
    void TearDown() override
    {
        // qgetenv gives an empty array for an unset variable, so an empty value is restored by
        // unsetting it.
        if (saved.isEmpty())
            qunsetenv("VARNEL_HOME");
        else
            qputenv("VARNEL_HOME", saved);
    }
};

TEST_F(SuitePaths, RootFollowsTheEnvironment)
{
    EXPECT_EQ(SuiteRoot(), root.path());
    qunsetenv("VARNEL_HOME");
    EXPECT_EQ(SuiteRoot(), QDir::homePath() + QStringLiteral("/Varnel"));
}

TEST_F(SuitePaths, WindowsSuitePathsMapBelowTheRoot)
{
    const QString r = root.path();
    // The drive and root name match in any case, but the root name must be a whole path part:
    // Varnelx is left outside. Steps of ".." stop at the root instead of climbing above it. Paths
    // elsewhere change only their backslashes.
    const struct { const char* in; QString out; } cases[] = {
        {"C:\\Varnel\\Version\\Textos.ini", r + "/Version/Textos.ini"},
        {"c:\\varnel\\nubo\\nm\\wrk\\DataDocADMIN.doc", r + "/nubo/nm/wrk/DataDocADMIN.doc"},
        {"C:/VARNEL/Version/", r + "/Version/"},
        {"C:\\Varnel", r},
        {"C:\\Varnel\\..\\..\\etc\\passwd", r + "/etc/passwd"},
        {"C:\\Varnelx\\a", "C:/Varnelx/a"},
        {"D:\\Otro\\a.txt", "D:/Otro/a.txt"},
        {"/tmp/a.txt", "/tmp/a.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapSuitePath(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST_F(SuitePaths, ExistingEntriesAreFoundWhateverTheCase)
{
    // The entries must exist on disk with their mixed case before the lookup, since the lower-case
    // request is expected to come back in their spelling.
    QDir(root.path()).mkpath(QStringLiteral("Version"));
    QFile f(root.filePath(QStringLiteral("Version/Textos.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(MapSuitePath(QStringLiteral("c:\\varnel\\version\\textos.ini")),
              root.path() + QStringLiteral("/Version/Textos.ini"));
}

TEST_F(SuitePaths, DocumentsFolderHasNoTrailingSeparator)
{
    const QString docs = PersonalDocumentsFolder();
    EXPECT_FALSE(docs.isEmpty());
    EXPECT_FALSE(docs.size() > 1 && docs.endsWith(QLatin1Char('/')));
}

}  // namespace
