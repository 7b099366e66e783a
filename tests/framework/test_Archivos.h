#pragma once
// Reading and writing whole files in the file transfer tests.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace archivos_prueba {

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray Contenido(const QString& pStArchivo)
{
    QFile lArchivo(pStArchivo);
    return lArchivo.open(QIODevice::ReadOnly) ? lArchivo.readAll() : QByteArray("<missing>");
}

inline void Escribir(const QString& pStArchivo, const QByteArray& pBytes)
{
    QFile lArchivo(pStArchivo);
    ASSERT_TRUE(lArchivo.open(QIODevice::WriteOnly));
    lArchivo.write(pBytes);
}

}  // namespace archivos_prueba
