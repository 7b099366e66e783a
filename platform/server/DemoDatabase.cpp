/*
 * Builds databases from the schema scripts: a demonstration one from scratch, as a file or on an
 * open connection, or a shared PostgreSQL one that keeps its data. The file route builds under a
 * temporary name and moves the result into place once complete. The steps follow a fixed order of
 * tables, rows, passwords or roles, because each needs what the one before left behind. Folders
 * and scripts are checked before anything is dropped.
 */
#include "DemoDatabase.h"
#include "ClientAccess.h"
#include "PasswordHash.h"
#include "SchemaScript.h"
#include "SysUtils.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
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

// Drops the tables the script creates and leaves others alone. The script must say plain CREATE
// TABLE: with IF NOT EXISTS after it, the pattern would capture IF as the name.
void dropTables(TDbConnection& db, const QString& schema)
{
    static const QRegularExpression create(QStringLiteral("CREATE\\s+TABLE\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    // PostgreSQL refuses to drop a table that others reference unless CASCADE is given, and SQLite
    // has no such word.
    const QString cascade = db.Engine() == TDbEngine::PostgreSQL ? QStringLiteral(" CASCADE") : QString();
    QStringList drops;
    for (const QRegularExpressionMatch& m : create.globalMatch(schema))
        drops << QStringLiteral("DROP TABLE IF EXISTS %1%2;").arg(m.captured(1), cascade);
    db.ExecuteScript(drops.join(QLatin1Char('\n')));
}

void setPasswords(TDbConnection& db, const QString& password)
{
    for (const QVector<Variant>& row : db.Query(QStringLiteral("SELECT COD_USUA FROM SV_USUAR")).rows) {
        // A new salt for each user gives equal passwords different hashes.
        const QString salt = NewPasswordSalt();
        db.Execute(QStringLiteral("UPDATE SV_USUAR SET SAL_CLAV = :SAL, HAS_CLAV = :HAS WHERE COD_USUA = :USR"),
                   {salt, PasswordHash(salt, password), row[0]});
    }
}


// "<file>.<pid>.tmp" and its journal, left by a creation whose process is gone.
void removeStaleBuilds(const QString& path)
{
    const QFileInfo target(path);
    // For a target demo.db, "demo.db.4312.tmp-journal" matches with process 4312. The name is
    // escaped so that its dots match only dots.
    const QRegularExpression name(QStringLiteral("^") + QRegularExpression::escape(target.fileName())
                                  + QStringLiteral("\\.(\\d+)\\.tmp(-journal|-wal|-shm)?$"));
    for (const QFileInfo& info : target.dir().entryInfoList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = name.match(info.fileName());
        const qint64 pid = m.hasMatch() ? m.captured(1).toLongLong() : 0;
        // On Linux /proc has an entry for each running process, so a build still in progress
        // elsewhere is left alone. A number too large to parse reads as 0 and is skipped.
        if (pid > 0 && pid != QCoreApplication::applicationPid() && !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)))
            QFile::remove(info.filePath());
    }
}

} // namespace

void CreateDemoDatabaseFile(const QString& path, const QString& password, const QString& templatesDir, bool replace)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    removeStaleBuilds(path);
    // The temporary file sits beside the target because rename and link work only within one file
    // system. The process number keeps simultaneous builds apart.
    const QString building = path + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
    QFile::remove(building);
    try {
        // The connection lives only inside the try block, so it is destroyed before the file is
        // moved, or removed after a failure.
        std::unique_ptr<TDbConnection> db = TDbConnection::OpenSQLite(building);
        CreateDemoDatabase(*db, password, templatesDir);
    } catch (...) {
        QFile::remove(building);
        throw;
    }
    // rename() replaces the old file in one step; link() puts the new one in place only when
    // there is none, so a client that opened a database made meanwhile keeps writing to it.
    const QByteArray from = QFile::encodeName(building), to = QFile::encodeName(path);
    const bool placed = replace ? ::rename(from.constData(), to.constData()) == 0 : ::link(from.constData(), to.constData()) == 0;
    // errno is read before the removal below, which could overwrite it. The text is used only when
    // placing failed.
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    // After link the file has two names and this drops the temporary one. After a successful
    // rename there is nothing left to remove.
    QFile::remove(building);
    if (!placed)
        throw EDatabaseError(QStringLiteral("No se pudo crear la base de datos %1: %2").arg(path, why));
}

// The environment variable wins over the folder built into the program. Set but empty, it counts
// as unset.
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

// An empty folder name means no templates are wanted, while a folder that does not exist is an
// error.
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
    // Subfolders are not entered, and the patterns match in any letter case, as is QDir's default.
    for (const QFileInfo& info : dir.entryInfoList(documents, QDir::Files, QDir::Name)) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            throw EDatabaseError(QStringLiteral("No se pudo leer la plantilla %1").arg(info.filePath()));
        // Deleting first lets a template of the same file name be replaced. Stored templates
        // absent from the folder stay.
        db.Execute(QStringLiteral("DELETE FROM SV_PLANT WHERE NOM_ARCH = :NOM"), {info.fileName()});
        db.Execute(QStringLiteral("INSERT INTO SV_PLANT (NOM_ARCH, CON_ARCH) VALUES (:NOM, :CON)"),
                   {info.fileName(), Variant(file.readAll())});
    }
    // Reached only after the last file, so an unreadable template raises before the commit.
    transaction.Commit();
}

void CreateDemoDatabase(TDbConnection& db, const QString& password, const QString& templatesDir)
{
    // Checked ahead of dropTables, as are both scripts, so a wrong folder or unreadable script
    // does not cost the existing tables.
    if (!templatesDir.isEmpty() && !QDir(templatesDir).exists())
        throw EDatabaseError(QStringLiteral("No existe la carpeta de plantillas %1").arg(templatesDir));
    const QString schema = readScript(QStringLiteral("schema.sql"));
    const QString demo = readScript(QStringLiteral("demo.sql"));
    dropTables(db, schema);
    RunSchemaScript(db, schema);
    // The demonstration rows and their password hashes are committed together, so users are not
    // left visible without a password.
    TDbTransaction transaction(db);
    db.ExecuteScript(demo);
    // On PostgreSQL the password is the user's role's, kept by PostgreSQL alone.
    if (db.Engine() == TDbEngine::SQLite)
        setPasswords(db, password);
    transaction.Commit();
    // Runs after the commit because it reads the users from SV_USUAR. Passing true gives roles
    // left by an earlier run this password too. On SQLite it returns at once.
    GrantClientAccess(db, password, true);
    LoadTemplates(db, templatesDir);
}

// With `demo` the tables of the schema are dropped and rebuilt. Without it, existing rows are kept
// and users who already have a role keep their password.
void SetUpSharedDatabase(TDbConnection& owner, const QString& firstPassword, const QString& templatesDir, bool demo)
{
    if (owner.Engine() != TDbEngine::PostgreSQL)
        throw EDatabaseError(QStringLiteral("Una base de datos compartida es de PostgreSQL"));
    if (firstPassword.isEmpty())
        throw EDatabaseError(QStringLiteral("Falta la primera contraseña de los usuarios nuevos"));
    if (demo) {
        CreateDemoDatabase(owner, firstPassword, templatesDir);
        return;
    }
    if (!templatesDir.isEmpty() && !QDir(templatesDir).exists())
        throw EDatabaseError(QStringLiteral("No existe la carpeta de plantillas %1").arg(templatesDir));
    // What a database of an earlier version lacks; what it has is kept.
    static const QRegularExpression create(QStringLiteral("\\bCREATE\\s+(TABLE|INDEX)\\s+"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString schema = readScript(QStringLiteral("schema.sql"));
    // Turns "CREATE TABLE X" into "CREATE TABLE IF NOT EXISTS X", with \1 keeping TABLE or INDEX.
    // A table already there is skipped whole, so new columns in the script do not reach it.
    RunSchemaScript(owner, schema.replace(create, QStringLiteral("CREATE \\1 IF NOT EXISTS ")));
    LoadTemplates(owner, templatesDir);
    // Follows the schema script because the roles are made from the rows of SV_USUAR, which must
    // exist by then.
    GrantClientAccess(owner, firstPassword, false);
}
