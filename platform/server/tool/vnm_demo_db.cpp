// vnm-demo-db TARGET [TEMPLATES]: creates or refreshes the demo database.
// vnm-demo-db --templates-only TARGET TEMPLATES: stores the templates of the
// folder in an existing database's template store and touches nothing else,
// so that a database made by an earlier build gets the current templates.
// TARGET is a SQLite file or a PostgreSQL URI; TEMPLATES a folder of template
// files for the server's template store. The demo users' password comes from
// VNM_DEMO_PASSWORD.
#include "DemoDatabase.h"
#include "SysUtils.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace {

void StoreTemplatesOnly(const QString& target, const QString& templatesDir)
{
    // Opening a missing SQLite file would make an empty database.
    if (!TDbConnection::IsPostgreSQLTarget(target) && !QFileInfo::exists(target))
        throw EDatabaseError(QStringLiteral("No existe la base de datos %1").arg(target));
    std::unique_ptr<TDbConnection> db = TDbConnection::Open(target);
    LoadTemplates(*db, templatesDir);
}

}  // namespace

const char kUsage[] =
    "uso: vnm-demo-db ARCHIVO_SQLITE|URI_POSTGRESQL [CARPETA_PLANTILLAS]\n"
    "     vnm-demo-db --templates-only ARCHIVO_SQLITE|URI_POSTGRESQL CARPETA_PLANTILLAS\n";

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() == 2 && (args[1] == QStringLiteral("--help") || args[1] == QStringLiteral("-h"))) {
        QTextStream(stdout) << kUsage
                            << "Crea o renueva la base de datos de demostración; con --templates-only solo guarda\n"
                               "las plantillas de la carpeta en su almacén. La clave de los usuarios de demostración\n"
                               "se toma de VNM_DEMO_PASSWORD.\n";
        return 0;
    }
    const bool templatesOnly = args.value(1) == QStringLiteral("--templates-only");
    if (templatesOnly ? args.size() != 4 : args.size() < 2 || args.size() > 3) {
        err << kUsage;
        return 2;
    }
    try {
        if (templatesOnly) {
            StoreTemplatesOnly(args[2], args[3]);
            return 0;
        }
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
