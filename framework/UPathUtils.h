#pragma once
// Paths below the user's special folders, and each program's work folder
// below the personal documents folder. Both '\' and '/' are read as
// separators; results carry the platform's separator.
#include <QString>

// Shell folder id of the personal documents folder.
constexpr int CSIDL_PERSONAL = 5;

// Empty when the folder is not known; never ends in a separator.
void CarpetaEspecial(int pInCarpeta, bool pBoCrear, QString& pStRuta);
void RutaCarpetaEspecial(int pInCarpeta, const QString& pStSubRuta, bool pBoCrear, QString& pStRuta);
void RutaMisDocumentos(const QString& pStSubRuta, bool pBoCrear, QString& pStRuta);
// Personal documents + "Halvard/Varnel/" + sub-path.
void RutaDocumentosProducto(const QString& pStSubRuta, bool pBoCrear, QString& pStRuta);
QString NormalizarRuta(const QString& pStRuta);
