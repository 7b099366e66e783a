#pragma once
// What the host passes to a module: the login values and where the module
// library is. Read from the settings store (~/.config/Varnel/varnel-host.conf)
// and then from the environment, which wins:
//   VNM_USER, VNM_PASSWORD, VNM_SERVER, VNM_PROTOCOL, VNM_PERMISSIONS,
//   VNM_LOGIN_PARAM, VNM_FILTER, VNM_MODULE_PATH.
#include <QString>

struct THostSettings {
    QString User;
    QString Password;
    QString Server;       // empty: the embedded database
    QString Protocol;     // "DCOM" unless set
    QString Permissions;  // company code, user type letter, flags
    QString LoginParam;
    QString Filter;
    QString ModulePath;   // default: ../lib/libVNmTolva.so beside the program
};

THostSettings LoadHostSettings();
// Remembers the login values for the next time; the password is never stored.
void SaveHostSettings(const THostSettings& settings);
