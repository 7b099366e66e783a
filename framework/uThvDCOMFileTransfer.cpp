#include "uThvDCOMFileTransfer.h"

#include "SDCOMConnection.h"
#include "SysUtils.h"

#include "FileWriting.h"
#include <QSaveFile>

namespace {

TByteArray BytesDe(const Variant& pVaDatos)
{
    if (pVaDatos.type() != VarType::ByteArray)
        throw EVariantError(QStringLiteral("El contenido del archivo no es un arreglo de bytes"));
    return pVaDatos.toByteArray();
}

QString MensajeNoSeCrea(const QString& pStLocal, const QIODevice& pArchivo)
{
    return QStringLiteral("No se puede crear el archivo \"%1\". %2").arg(pStLocal, pArchivo.errorString());
}

}  // namespace

bool ObtenerArchivoServidor(const QString& pStRemoto, const QString& pStLocal, SDCOMConnection* pConexion,
                            QString& pStError)
{
    pStError.clear();
    Variant lVaSolicitud(QVector<Variant>{QStringLiteral("GetFile"), pStRemoto});
    Variant lVaRespuesta;
    const int lInEstado =
        pConexion->AppServer()->Call(QStringLiteral("Generic"), {&lVaSolicitud, &lVaRespuesta}).toInt();
    // A reply that is no array carries neither a payload nor an error text.
    if (lInEstado != 0 && lVaRespuesta.arrayCount() > 0) {
        pStError = VarToStr(lVaRespuesta[0]);
        return false;
    }
    if (lInEstado != 0 || lVaRespuesta.arrayCount() < 2) {
        pStError = QStringLiteral("Error: Archivo no recuperado");
        return false;
    }
    // No size limit of our own: the payload is taken whole, as large as the
    // server sends it and memory holds; a server that cannot send a file
    // whole answers with an error status, which reaches the caller as text.
    GuardarDatosEnArchivo(pStLocal, lVaRespuesta[1]);
    return true;
}

void GuardarDatosEnArchivo(const QString& pStLocal, const Variant& pVaDatos)
{
    // Checked before the file is touched, so a bad reply leaves any previous copy intact.
    BytesDe(pVaDatos);
    // Written aside and renamed over the old copy: a failed write never leaves half a file.
    QSaveFile lArchivo(pStLocal);
    if (!lArchivo.open(QIODevice::WriteOnly))
        throw EFCreateError(MensajeNoSeCrea(pStLocal, lArchivo));
    EscribirVariantEnStream(pVaDatos, lArchivo);
    if (!lArchivo.commit())
        throw EFCreateError(MensajeNoSeCrea(pStLocal, lArchivo));
}

void EscribirVariantEnStream(const Variant& pVaDatos, QIODevice& pStream)
{
    const TByteArray lBytes = BytesDe(pVaDatos);
    if (!WriteAll(pStream, lBytes))
        throw EWriteError(QStringLiteral("Error al escribir en el flujo: %1").arg(pStream.errorString()));
}
