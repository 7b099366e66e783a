// vnm-demo-db TARGET [TEMPLATES]: creates or refreshes the demo database.
// TARGET is a SQLite file or a PostgreSQL URI; TEMPLATES a folder of template
// files for the server's template store. The demo users' password comes from
// VNM_DEMO_PASSWORD.
#include "DemoDatabase.h"
#include "SysUtils.h"
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() < 2 || args.size() > 3) {
        err << "uso: vnm-demo-db ARCHIVO_SQLITE|URI_POSTGRESQL [CARPETA_PLANTILLAS]\n";
        return 2;
    }
    try {
        const QString password = DemoPassword();
        if (TDbConnection::IsPostgreSQLTarget(args[1]))
            CreateDemoDatabase(*TDbConnection::Open(args[1]), password, args.value(2));
        else  // built aside: a killed run leaves the old file, never a broken one
            CreateDemoDatabaseFile(args[1], password, args.value(2), true);
    } catch (const Exception& e) {
        err << "vnm-demo-db: " << e.Message() << "\n";
        return 1;
    }
    return 0;
}
