/*
 * Gives the tests of one process a single logged-in connection and the table of templates to
 * compare downloads with. ConexionServidorLocal writes the table to disk, sets the environment,
 * registers the local server, opens and logs in, in that order; while the connection stays open,
 * later calls return it at once. Both functions keep their data in statics, so the references they
 * hand out outlive the single test.
 */
#pragma once
// A connection, logged in as ADMIN for company 1, to the local application
// server over a demo database of its own below a temporary suite folder,
// whose template store holds PlantillasDePrueba().
#include "AppServer.h"
#include "LocalAppServer.h"
#include "SDCOMConnection.h"
#include "test_ScopedEnv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace servidor_prueba {

inline const QMap<QString, QByteArray>& PlantillasDePrueba()
{
    static const QMap<QString, QByteArray> lPlantillas = [] {
        QByteArray lGrande(3 * 1024 * 1024 + 7, '\0');
        // The i / 4096 term shifts the pattern by one per 4096-byte block: byte 0 is 0 and byte
        // 4096 is 1, so blocks swapped or repeated in a transfer change the content.
        for (int i = 0; i < lGrande.size(); ++i)
            lGrande[i] = char((i * 31 + i / 4096) & 0xff);
        // The explicit length 11 keeps the two zero bytes, where a plain C string would end after
        // 4.
        return QMap<QString, QByteArray>{
            {QStringLiteral("VRCesadef.doc"), QByteArray("PK\x03\x04\0\0\r\n\xc3\xb1\xff", 11)},
            {QStringLiteral("VRVacia.doc"), QByteArray()},
            {QStringLiteral("VRGrande.doc"), lGrande},
        };
    }();
    return lPlantillas;
}

using entorno_prueba::ScopedEnv;

inline SDCOMConnection& ConexionServidorLocal()
{
    // Declared before the connection, so it is destroyed after it.
    static QTemporaryDir lDir;
    static SDCOMConnection lConexion;
    if (lConexion.Connected())
        return lConexion;
    const QString lStPlantillas = lDir.filePath(QStringLiteral("plantillas"));
    QDir().mkpath(lStPlantillas);
    for (auto it = PlantillasDePrueba().begin(); it != PlantillasDePrueba().end(); ++it) {
        QFile lArchivo(lStPlantillas + "/" + it.key());
        if (lArchivo.open(QIODevice::WriteOnly))
            lArchivo.write(it.value());
    }
    const QByteArray lStClave = "clave-de-prueba-monto";
    ScopedEnv lHome("VARNEL_HOME", lDir.filePath(QStringLiteral("suite")).toUtf8());
    ScopedEnv lTemplates("VNM_TEMPLATES_DIR", lStPlantillas.toUtf8());
    ScopedEnv lClave("VNM_DEMO_PASSWORD", lStClave);
    RegisterLocalAppServer();
    lConexion.Open();
    Variant lVaSolicitud(QVector<Variant>{QString(), QStringLiteral("ADMIN"), QString::fromLatin1(lStClave), QString(),
                                          1, QStringLiteral("VNmTolva"), QStringLiteral("127.0.0.1"),
                                          QStringLiteral("DCOM")});
    Variant lVaRespuesta, lVaError;
    const int lInEstado = lConexion.AppServer()->Call(QStringLiteral("ProgramLogin"),
                                                      {&lVaSolicitud, &lVaRespuesta, &lVaError}).toInt();
    // Not an ASSERT, which cannot be used in a function that returns a value; a refused login
    // fails the test but the connection is still returned.
    EXPECT_NE(lInEstado, 1) << VarToStr(lVaError).toStdString();
    return lConexion;
}

}  // namespace servidor_prueba
