/*
 * Loads and saves the host's settings by walking one table that ties each field to its store key
 * and environment variable, so a new setting takes effect in both directions once it has a row
 * there. Loading layers built-in defaults, stored values and environment; saving strips passwords
 * from the server text first.
 */
#include "HostSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>

namespace {

QSettings Store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Varnel"),
                     QStringLiteral("varnel-host"));
}

struct TEntry {
    QString THostSettings::*field;
    const char* key;
    const char* variable;
    // False keeps the field out of the store both ways, leaving the environment as its only source
    // on load.
    bool stored;
};

const TEntry kEntries[] = {
    {&THostSettings::User, "Login/User", "VNM_USER", true},
    {&THostSettings::Password, "", "VNM_PASSWORD", false},
    {&THostSettings::Server, "Login/Server", "VNM_SERVER", true},
    {&THostSettings::Protocol, "Login/Protocol", "VNM_PROTOCOL", true},
    {&THostSettings::Permissions, "Login/Permissions", "VNM_PERMISSIONS", true},
    {&THostSettings::LoginParam, "Login/Param", "VNM_LOGIN_PARAM", true},
    {&THostSettings::Filter, "Login/Filter", "VNM_FILTER", true},
    {&THostSettings::ModulePath, "Module/Path", "VNM_MODULE_PATH", true},
};

// The server as typed, less any password in it: a URI's "user:password@" and
// "password=" parameter, or a connection text's "password=" entry.
QString WithoutPassword(QString server)
{
    static const QRegularExpression userInfo(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://[^:@/?]*):[^@/?]*@"));
    static const QRegularExpression parameter(QStringLiteral("([?&])password=[^&]*(&|$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    // A quoted value may hold spaces and backslash escapes, so that form is tried first: "host=db
    // password='a b' user=ana" becomes "host=db user=ana".
    static const QRegularExpression entry(QStringLiteral("(^|\\s)password\\s*=\\s*('([^'\\\\]|\\\\.)*'?|\\S*)"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (server.contains(QLatin1String("://"))) {
        server.replace(userInfo, QStringLiteral("\\1@"));
        server.replace(parameter, QStringLiteral("\\1"));
        // Removing the last parameter leaves its separator behind: "?password=x" has become "?"
        // and "?a=1&password=x" has become "?a=1&".
        if (server.endsWith(QLatin1Char('?')) || server.endsWith(QLatin1Char('&')))
            server.chop(1);
        return server;
    }
    return server.replace(entry, QString()).trimmed();
}

} // namespace

THostSettings LoadHostSettings()
{
    THostSettings settings;
    // These defaults last only until a save, which stores every field marked as stored, the module
    // path included.
    settings.Protocol = QStringLiteral("DCOM");
    settings.ModulePath = QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/libVNmTolva.so");
    QSettings store = Store();
    for (const TEntry& e : kEntries) {
        if (e.stored && store.contains(e.key))
            settings.*e.field = store.value(e.key).toString();
        // A variable that is set but empty still wins: an empty VNM_SERVER selects the embedded
        // database over a stored server.
        if (qEnvironmentVariableIsSet(e.variable))
            settings.*e.field = qEnvironmentVariable(e.variable);
    }
    return settings;
}

void SaveHostSettings(const THostSettings& settings)
{
    QSettings store = Store();
    for (const TEntry& e : kEntries)
        if (e.stored)
            store.setValue(e.key, e.field == &THostSettings::Server ? WithoutPassword(settings.Server)
                                                                     : settings.*e.field);
    // Written out now, so that the file exists when its permissions are narrowed.
    store.sync();
    // The user's own: which server and user a desk logs in with is nobody else's business.
    QFile::setPermissions(store.fileName(), QFile::ReadOwner | QFile::WriteOwner);
}
