// General library: its own direct database connection and the statements
// that prepare each of its database sessions.
#include "UGnLibre.h"

#include "IniFiles.h"
#include "SDatabase.h"
#include "StrUtils.h"
#include "SuitePaths.h"

namespace {

const QString kConexionIni = QStringLiteral("C:\\Varnel\\Version\\Conexion.ini");
const QString kSeccion = QStringLiteral("DBGnLibre");

} // namespace

// The installation keeps the settings in section DBGnLibre of Conexion.ini in
// the suite's version folder: DriverID (SQLite or PG), Server and Port (PG),
// Database (the database, or the SQLite file) and User_Name. No password is
// read from there, where it would lie in clear: PostgreSQL takes it from the
// user's password file (~/.pgpass or PGPASSFILE), which libpq only reads when
// no one else may.
void TDtmGnLibre::CrearDBGnLibre()
{
    DBGnLibre = new SDatabase(this);
    DBGnLibre->SetName(QStringLiteral("DBGnLibre"));
    DBGnLibre->LoginPrompt = false;
    DBGnLibre->STransac = false;
    DBGnLibre->SIsolationLevel = 0;
    DBGnLibre->AfterConnect = [this](SDatabase* Sender) { DBGnLibreAfterConnect(Sender); };

    const TIniFile lIni(MapSuitePath(kConexionIni));
    DBGnLibre->DriverName = lIni.ReadString(kSeccion, QStringLiteral("DriverID"), QString());
    for (const char* lStClave : {"Server", "Port", "User_Name"})
        DBGnLibre->Params.SetValues(QString::fromLatin1(lStClave),
                                    lIni.ReadString(kSeccion, QString::fromLatin1(lStClave), QString()));
    const QString lStBase = lIni.ReadString(kSeccion, QStringLiteral("Database"), QString());
    const bool lBoArchivo = UpperCase(DBGnLibre->DriverName.trimmed()) == QLatin1String("SQLITE");
    DBGnLibre->Params.SetValues(QStringLiteral("Database"),
                                lBoArchivo && !lStBase.isEmpty() ? MapSuitePath(lStBase) : lStBase);
}

void TDtmGnLibre::DBGnLibreAfterConnect(SDatabase* Sender)
{
    const QString lStDriver = UpperCase(Sender->DriverName.trimmed());
    QStringList lStSentencias;
    if (lStDriver == QLatin1String("MSSQL"))
        lStSentencias << QStringLiteral("SET NOCOUNT OFF") << QStringLiteral("SET DATEFORMAT dmy");
    else if (lStDriver == QLatin1String("ORA"))
        lStSentencias << QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'");
    else if (lStDriver == QLatin1String("PG"))
        lStSentencias << QStringLiteral("SET DateStyle = 'ISO, DMY'");
    for (const QString& lStSentencia : lStSentencias)
        Sender->ExecSQL(lStSentencia);
}
