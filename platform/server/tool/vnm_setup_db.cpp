// vnm-setup-db [--demo] [--templates FOLDER] [--password-file FILE] URI
// Creates or upgrades a shared database on PostgreSQL, run by whoever
// administers it. URI is the administrator's (the schema's owner, allowed to
// create roles; the database is created when missing): the schema, a login
// role for each user of the suite, the rights and row policies, the templates
// of FOLDER and, with --demo, the demo data over everything there. The first
// password of the users' new roles is the first line of FILE, or of the
// standard input; never an argument, which other users of the computer see.
#include "DemoDatabase.h"
#include "SysUtils.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QUrl>

namespace {

QString firstPassword(const QString& fileName)
{
    QFile file;
    const bool opened = fileName.isEmpty() ? file.open(stdin, QIODevice::ReadOnly) : (file.setFileName(fileName), file.open(QIODevice::ReadOnly));
    if (!opened)
        throw EDatabaseError(QStringLiteral("No se pudo leer la contraseña de %1").arg(fileName));
    QString line = QString::fromUtf8(file.readLine(4096));
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

// The database of the URI, created from the server's "postgres" database when missing.
std::unique_ptr<TDbConnection> openOrCreate(const QString& uri)
{
    try {
        return TDbConnection::Open(uri);
    } catch (const EDatabaseError& e) {
        if (!e.Message().contains(QLatin1String("does not exist")))
            throw;
    }
    QUrl server(uri);
    const QString name = TDbConnection::PostgreSQLDatabase(uri);
    server.setPath(QStringLiteral("/postgres"));
    std::unique_ptr<TDbConnection> admin = TDbConnection::Open(server.toString());
    const QString quoted = QLatin1Char('"') + QString(name).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    admin->ExecuteScript(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(quoted));
    return TDbConnection::Open(uri);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("demo"), QStringLiteral("carga los datos de demostración")});
    parser.addOption({QStringLiteral("templates"), QStringLiteral("carpeta de plantillas"), QStringLiteral("CARPETA")});
    parser.addOption({QStringLiteral("password-file"), QStringLiteral("archivo de la primera contraseña"),
                      QStringLiteral("ARCHIVO")});
    parser.addPositionalArgument(QStringLiteral("URI"), QStringLiteral("postgresql://administrador@servidor/base"));
    QTextStream err(stderr);
    if (!parser.parse(app.arguments()) || parser.positionalArguments().size() != 1
        || !TDbConnection::IsPostgreSQLTarget(parser.positionalArguments()[0])) {
        err << "uso: vnm-setup-db [--demo] [--templates CARPETA] [--password-file ARCHIVO] URI_POSTGRESQL\n"
               "     (la primera contraseña de los usuarios, de ARCHIVO o de la entrada estándar)\n";
        return 2;
    }
    try {
        const QString password = firstPassword(parser.value(QStringLiteral("password-file")));
        std::unique_ptr<TDbConnection> db = openOrCreate(parser.positionalArguments()[0]);
        SetUpSharedDatabase(*db, password, parser.value(QStringLiteral("templates")), parser.isSet(QStringLiteral("demo")));
    } catch (const Exception& e) {
        err << "vnm-setup-db: " << e.Message() << "\n";
        return 1;
    }
    return 0;
}
