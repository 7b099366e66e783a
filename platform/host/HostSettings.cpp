/*
 * Fills the host's settings in layers: built-in defaults, then the user's settings store, then the
 * environment. Loading and saving walk the same table, so a row added there takes part in both.
 */
#include "HostSettings.h"

#include <QCoreApplication>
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
    bool stored;
};

// The password row has no store key; its false flag keeps it out of both the reading and the
// writing of the store.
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

} // namespace

THostSettings LoadHostSettings()
{
    THostSettings settings;
    settings.Protocol = QStringLiteral("DCOM");
    settings.ModulePath = QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/libVNmTolva.so");
    QSettings store = Store();
    for (const TEntry& e : kEntries) {
        if (e.stored && store.contains(e.key))
            settings.*e.field = store.value(e.key).toString();
        // A variable that is set but empty still counts and blanks the stored value.
        if (qEnvironmentVariableIsSet(e.variable))
            settings.*e.field = qEnvironmentVariable(e.variable);
    }
    return settings;
}

// Writes whatever the settings hold now, so a value that came from a default or the environment is
// found in the store at the next load.
void SaveHostSettings(const THostSettings& settings)
{
    QSettings store = Store();
    for (const TEntry& e : kEntries)
        if (e.stored)
            store.setValue(e.key, settings.*e.field);
}
