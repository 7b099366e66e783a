#include "DemoDatabase.h"
#include "ClientAccess.h"
#include "PasswordHash.h"
#include "SchemaScript.h"
#include "SysUtils.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

QString readScript(const QString& name)
{
    QFile file(QDir(SchemaDirectory()).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("No se pudo leer %1").arg(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

void dropTables(TDbConnection& db, const QString& schema)
{
    static const QRegularExpression create(QStringLiteral("CREATE\\s+TABLE\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString cascade = db.Engine() == TDbEngine::PostgreSQL ? QStringLiteral(" CASCADE") : QString();
    QStringList drops;
    for (const QRegularExpressionMatch& m : create.globalMatch(schema))
        drops << QStringLiteral("DROP TABLE IF EXISTS %1%2;").arg(m.captured(1), cascade);
    db.ExecuteScript(drops.join(QLatin1Char('\n')));
}

void setPasswords(TDbConnection& db, const QString& password)
{
    for (const QVector<Variant>& row : db.Query(QStringLiteral("SELECT COD_USUA FROM SV_USUAR")).rows) {
        const QString salt = NewPasswordSalt();
        db.Execute(QStringLiteral("UPDATE SV_USUAR SET SAL_CLAV = :SAL, HAS_CLAV = :HAS WHERE COD_USUA = :USR"),
                   {salt, PasswordHash(salt, password), row[0]});
    }
}

} // namespace

QString SchemaDirectory()
{
    const QString fromEnvironment = qEnvironmentVariable("VNM_SCHEMA_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(VNM_SCHEMA_DIR) : fromEnvironment;
}

QString DemoPassword()
{
    const QString password = qEnvironmentVariable("VNM_DEMO_PASSWORD");
    if (password.isEmpty())
        throw EDatabaseError(QStringLiteral(
            "La variable de entorno VNM_DEMO_PASSWORD no está definida: es la contraseña de los usuarios de demostración"));
    return password;
}

void LoadTemplates(TDbConnection& db, const QString& templatesDir)
{
    if (templatesDir.isEmpty())
        return;
    QDir dir(templatesDir);
    if (!dir.exists())
        throw EDatabaseError(QStringLiteral("No existe la carpeta de plantillas %1").arg(templatesDir));
    TDbTransaction transaction(db);
    // Only Word documents go into the store: a build folder also holds the build tool's own files.
    const QStringList documents{QStringLiteral("*.doc"), QStringLiteral("*.docx")};
    for (const QFileInfo& info : dir.entryInfoList(documents, QDir::Files, QDir::Name)) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            throw EDatabaseError(QStringLiteral("No se pudo leer la plantilla %1").arg(info.filePath()));
        db.Execute(QStringLiteral("DELETE FROM SV_PLANT WHERE NOM_ARCH = :NOM"), {info.fileName()});
        db.Execute(QStringLiteral("INSERT INTO SV_PLANT (NOM_ARCH, CON_ARCH) VALUES (:NOM, :CON)"),
                   {info.fileName(), Variant(file.readAll())});
    }
    transaction.Commit();
}

void CreateDemoDatabase(TDbConnection& db, const QString& password, const QString& templatesDir)
{
    if (!templatesDir.isEmpty() && !QDir(templatesDir).exists())
        throw EDatabaseError(QStringLiteral("No existe la carpeta de plantillas %1").arg(templatesDir));
    const QString schema = readScript(QStringLiteral("schema.sql"));
    const QString demo = readScript(QStringLiteral("demo.sql"));
    dropTables(db, schema);
    RunSchemaScript(db, schema);
    TDbTransaction transaction(db);
    db.ExecuteScript(demo);
    setPasswords(db, password);
    transaction.Commit();
    GrantClientAccess(db, true);
    LoadTemplates(db, templatesDir);
}
