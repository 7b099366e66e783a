/*
 * Checks how a received payload is put into a local file or an open stream: the bytes of a
 * byte-array Variant must arrive unchanged, and the other kinds tried must raise. File tests work
 * in their own temporary directory and read back with Contenido; stream tests use an in-memory
 * buffer.
 */
#include "test_Archivos.h"

#include "SysUtils.h"
#include "uThvDCOMFileTransfer.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace archivos_prueba;

TEST(GuardarDatosEnArchivo, WritesThePayloadAsIsOverAnyPreviousCopy)
{
    QTemporaryDir lDir;
    const QString lStLocal = lDir.filePath("VRCesadef.doc");
    // The explicit length keeps the zero byte and what follows it; without it the array would end
    // after four bytes.
    const QByteArray casos[] = {QByteArray("PK\x03\x04\0\r\n\x1a\xff", 9), QByteArray(), QByteArray(70000, 'x')};
    // Longer than the first two payloads, so leftover bytes would show if the file were not
    // truncated.
    Escribir(lStLocal, "una copia anterior mas larga que algunas de las nuevas");
    for (const QByteArray& lBytes : casos) {
        GuardarDatosEnArchivo(lStLocal, Variant(lBytes));
        EXPECT_EQ(Contenido(lStLocal), lBytes) << lBytes.size();
    }
}

TEST(GuardarDatosEnArchivo, PayloadThatIsNoByteArrayLeavesThePreviousCopy)
{
    QTemporaryDir lDir;
    const QString lStLocal = lDir.filePath("plantilla.doc");
    Escribir(lStLocal, "anterior");
    const Variant casos[] = {Variant(QStringLiteral("texto")), Variant(), Variant::Null(), Variant(12),
                             Variant(QVector<Variant>{Variant(1), Variant(2)})};
    for (const Variant& lVaDatos : casos) {
        EXPECT_THROW(GuardarDatosEnArchivo(lStLocal, lVaDatos), EVariantError) << lVaDatos.typeName().toStdString();
        EXPECT_EQ(Contenido(lStLocal), QByteArray("anterior"));
    }
    // The payload must be checked before the file is opened, or an empty one would remain.
    EXPECT_THROW(GuardarDatosEnArchivo(lDir.filePath("nuevo.doc"), Variant(QStringLiteral("x"))), EVariantError);
    EXPECT_FALSE(QFile::exists(lDir.filePath("nuevo.doc")));
}

TEST(GuardarDatosEnArchivo, FileThatCannotBeCreatedRaises)
{
    QTemporaryDir lDir;
    // A path whose folder does not exist, and one that is itself a folder.
    const QString casos[] = {lDir.filePath("falta/plantilla.doc"), lDir.path()};
    for (const QString& lStLocal : casos)
        EXPECT_THROW(GuardarDatosEnArchivo(lStLocal, Variant(QByteArray("x"))), EFCreateError) << lStLocal.toStdString();
    EXPECT_FALSE(QFile::exists(lDir.filePath("falta")));
}

TEST(EscribirVariantEnStream, WritesEveryByteAfterWhatTheStreamHolds)
{
    QByteArray lDestino("ab");
    QBuffer lBuffer(&lDestino);
    ASSERT_TRUE(lBuffer.open(QIODevice::Append));
    EscribirVariantEnStream(Variant(QByteArray("c\0d", 3)), lBuffer);
    EXPECT_EQ(lDestino, QByteArray("abc\0d", 5));
    EXPECT_THROW(EscribirVariantEnStream(Variant(QStringLiteral("cd")), lBuffer), EVariantError);
}

TEST(EscribirVariantEnStream, StreamThatRefusesTheBytesRaises)
{
    QByteArray lDestino;
    QBuffer lBuffer(&lDestino);
    ASSERT_TRUE(lBuffer.open(QIODevice::ReadOnly));
    EXPECT_THROW(EscribirVariantEnStream(Variant(QByteArray("x")), lBuffer), Exception);
}

}  // namespace
