#include "uThvDCOMFileTransfer.h"

#include "SDCOMConnection.h"
#include "SysUtils.h"

#include <QSaveFile>

namespace {

TByteArray BytesDe(const Variant& pVaDatos)
{
    if (pVaDatos.type() != VarType::ByteArray)
        throw EVariantError(QStringLiteral("El contenido del archivo no es un arreglo de bytes"));
    return pVaDatos.toByteArray();
}

}  // namespace

bool ObtenerArchivoServidor(const QString& pStRemoto, const QString& pStLocal, SDCOMConnection* pConexion,
                            QString& pStError)
{
    pStError.clear();
    Variant lVaSolicitud(QVector<Variant>{QStringLiteral("GetFile"), pStRemoto});
    Variant lVaRespuesta;
    const int lInEstado = pConexion->AppServer()->Call(QStringLiteral("Generic"), {&lVaSolicitud, &lVaRespuesta}).toInt();
    if (lInEstado != 0) {
        pStError = lVaRespuesta.arrayCount() > 0 ? VarToStr(lVaRespuesta[0]) : QStringLiteral("Error: Archivo no recuperado");
        return false;
    }
    pStError.clear();
    // A reply that is no array at all carries no payload either.
    if (lVaRespuesta.arrayCount() < 2) {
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
        throw EFCreateError(QStringLiteral("No se puede crear el archivo \"%1\". %2").arg(pStLocal, lArchivo.errorString()));
    EscribirVariantEnStream(pVaDatos, lArchivo);
    if (!lArchivo.commit())
        throw EFCreateError(QStringLiteral("No se puede crear el archivo \"%1\". %2").arg(pStLocal, lArchivo.errorString()));
}

void EscribirVariantEnStream(const Variant& pVaDatos, QIODevice& pStream)
{
    const TByteArray lBytes = BytesDe(pVaDatos);
    if (pStream.write(lBytes) != lBytes.size())
        throw EWriteError(QStringLiteral("Error al escribir en el flujo: %1").arg(pStream.errorString()));
}
