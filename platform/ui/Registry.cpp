/*
 * Reads and writes text values in the user's settings store, which is opened anew for each access,
 * so the only state between calls is the path of the open key. OpenKey sets that path, and
 * ReadString and WriteString reach it through ValuePath, which throws while it is empty.
 */
#include "Registry.h"

#include <QSettings>

namespace {

QSettings Store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QStringLiteral("Varnel"), QStringLiteral("Registro"));
}

QString Normalized(QString key)
{
    key.replace('\\', '/');
    while (key.startsWith('/'))
        key.remove(0, 1);
    while (key.endsWith('/'))
        key.chop(1);
    return key;
}

} // namespace

bool TRegistry::KeyExists(const QString& key) const
{
    QSettings store = Store();
    store.beginGroup(Normalized(key));
    return !store.allKeys().isEmpty();
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    if (!canCreate && !KeyExists(key))
        return false;
    m_key = Normalized(key);
    return true;
}

QString TRegistry::ValuePath(const QString& name) const
{
    if (m_key.isEmpty())
        throw ERegistryException(QStringLiteral("No hay una clave abierta para el valor ") + name);
    return m_key + '/' + name;
}

QString TRegistry::ReadString(const QString& name) const
{
    return Store().value(ValuePath(name)).toString();
}

void TRegistry::WriteString(const QString& name, const QString& value)
{
    QSettings store = Store();
    store.setValue(ValuePath(name), value);
    // setValue may only cache the value; sync writes it out, so that status can report a failed
    // write.
    store.sync();
    if (store.status() != QSettings::NoError)
        throw ERegistryException(QStringLiteral("No se pudo escribir el valor ") + name);
}
