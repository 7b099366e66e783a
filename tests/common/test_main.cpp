#include <QApplication>
#include <QUrl>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Test discovery runs the binary without the test environment, so the
    // headless platform is chosen here when nobody chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A desk's server names no PostgreSQL user (each login is the user's own
    // role); the tests' own administration of such a database is the cluster's superuser's.
    if (qEnvironmentVariableIsEmpty("PGUSER") && !qEnvironmentVariableIsEmpty("VNM_PG_URI"))
        qputenv("PGUSER", QUrl(qEnvironmentVariable("VNM_PG_URI")).userName().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
