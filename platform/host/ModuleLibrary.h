#pragma once
// A module library as the host drives it: load with the nine launch values,
// resize, unload. The library stays mapped until the process ends: a Qt
// library's registered types and static objects cannot be unmapped safely
// while the program runs, and a later load starts a fresh set of forms anyway.
#include "VOpModule.h"

#include <QLibrary>
#include <QStringList>
#include <QWidget>

class TModuleLibrary {
public:
    // Raises Exception when the library or one of its entry points is missing.
    explicit TModuleLibrary(const QString& path);
    // arguments: the nine load values in order. Raises Exception with the
    // module's message when the load fails.
    WId Load(const QStringList& arguments);
    void Resize(int height, int width);
    void Unload();

private:
    QFunctionPointer Resolve(const char* name);

    QLibrary m_library;
    TVOpLoadDllW m_load = nullptr;
    TCambiarTamanoW m_resize = nullptr;
    TVOpUnLoadDll m_unload = nullptr;
};
