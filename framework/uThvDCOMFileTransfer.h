#pragma once
// Whole-file download from the application server ("Generic" with the
// ["GetFile", name] request) into a local file.
#include "SysUtils.h"
#include "Variant.h"

#include <QByteArray>
#include <QString>

class QIODevice;
class SDCOMConnection;

using TByteArray = QByteArray;

// True when the file was written; otherwise pStError says why. A local file
// that cannot be created raises EFCreateError; a payload that is not a byte
// array raises EVariantError.
bool ObtenerArchivoServidor(const QString& pStRemoto, const QString& pStLocal, SDCOMConnection* pConexion,
                            QString& pStError);
void GuardarDatosEnArchivo(const QString& pStLocal, const Variant& pVaDatos);
void EscribirVariantEnStream(const Variant& pVaDatos, QIODevice& pStream);
