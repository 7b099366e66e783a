/*
 * Binds a module's three exported functions by name and turns the host's Qt values into the UTF-16
 * text they take. The constructor resolves them all or throws, so the later calls use the pointers
 * without checking them.
 */
#include "ModuleLibrary.h"
#include "SysUtils.h"

TModuleLibrary::TModuleLibrary(const QString& path) : m_library(path)
{
    if (!m_library.load())
        throw Exception(QStringLiteral("No se pudo cargar el módulo ") + path + QStringLiteral(": ")
                        + m_library.errorString());
    m_load = reinterpret_cast<TVOpLoadDllW>(Resolve("VOpLoadDllW"));
    m_resize = reinterpret_cast<TCambiarTamanoW>(Resolve("CambiarTamanoW"));
    m_unload = reinterpret_cast<TVOpUnLoadDll>(Resolve("VOpUnLoadDll"));
}

QFunctionPointer TModuleLibrary::Resolve(const char* name)
{
    QFunctionPointer function = m_library.resolve(name);
    if (!function)
        throw Exception(QStringLiteral("El módulo ") + m_library.fileName()
                        + QStringLiteral(" no tiene la función ") + QString::fromLatin1(name));
    return function;
}

WId TModuleLibrary::Load(const QStringList& arguments)
{
    QStringList values = arguments;
    // A short list is filled up with empty texts, since a(0) to a(8) read nine entries; further
    // ones are ignored.
    while (values.size() < 9)
        values << QString();
    // The pointers lead into the strings of values, which must outlive the call.
    const auto a = [&values](int i) { return reinterpret_cast<const char16_t*>(values.at(i).utf16()); };
    try {
        return WId(m_load(a(0), a(1), a(2), a(3), a(4), a(5), a(6), a(7), a(8)));
    } catch (const std::exception& e) {
        throw Exception(QStringLiteral("Error al cargar el módulo: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        throw Exception(QStringLiteral("Error al cargar el módulo."));
    }
}

void TModuleLibrary::Resize(int height, int width)
{
    // Sizes travel as decimal text, height first: 700 by 1024 goes as "700", "1024". The named
    // strings keep both buffers alive during the call.
    const QString h = QString::number(height), w = QString::number(width);
    m_resize(reinterpret_cast<const char16_t*>(h.utf16()), reinterpret_cast<const char16_t*>(w.utf16()));
}

void TModuleLibrary::Unload()
{
    m_unload();
}
