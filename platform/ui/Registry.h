#pragma once
// The current user's registry hive, kept in the user's settings store
// (~/.config/Varnel/Registro.conf). Keys are paths with '\' or '/'
// separators; a key exists while it holds a value.
#include "SysUtils.h"
#include <QString>

VNM_EXCEPTION(ERegistryException, Exception)

class TRegistry {
public:
    bool KeyExists(const QString& key) const;
    // Without canCreate a missing key is not opened.
    bool OpenKey(const QString& key, bool canCreate);
    void CloseKey() { m_key.clear(); }
    // A missing value reads as empty text.
    QString ReadString(const QString& name) const;
    void WriteString(const QString& name, const QString& value);

private:
    QString ValuePath(const QString& name) const;
    QString m_key;
};
