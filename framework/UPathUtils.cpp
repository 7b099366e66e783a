#include "UPathUtils.h"

#include "SuitePaths.h"
#include "SysUtils.h"

#include <QDir>

namespace {

// Paths written for the suite's Windows installations use '\'; here both
// read as separators so those sub-paths name real folders.
QString ConSeparadorLocal(QString pStRuta)
{
    const QChar lChSep = QDir::separator();
    for (QChar& lCh : pStRuta)
        if (lCh == QLatin1Char('\\') || lCh == QLatin1Char('/'))
            lCh = lChSep;
    return pStRuta;
}

}  // namespace

void CarpetaEspecial(int pInCarpeta, bool pBoCrear, QString& pStRuta)
{
    pStRuta.clear();
    if (pInCarpeta == CSIDL_PERSONAL)
        pStRuta = ConSeparadorLocal(PersonalDocumentsFolder());
    while (pStRuta.size() > 1 && pStRuta.endsWith(QDir::separator()))
        pStRuta.chop(1);
    if (pBoCrear && !pStRuta.isEmpty())
        QDir().mkpath(pStRuta);
}

void RutaCarpetaEspecial(int pInCarpeta, const QString& pStSubRuta, bool pBoCrear, QString& pStRuta)
{
    const QChar lChSep = QDir::separator();
    QString lStCarpeta;
    CarpetaEspecial(pInCarpeta, false, lStCarpeta);
    // An unknown folder gives no path: the sub-path alone would land in the root.
    if (lStCarpeta.isEmpty()) {
        pStRuta.clear();
        return;
    }
    QString lStRuta = lStCarpeta;
    if (!pStSubRuta.isEmpty()) {
        if (!lStRuta.endsWith(lChSep))
            lStRuta += lChSep;
        lStRuta += ConSeparadorLocal(pStSubRuta);
    }
    pStRuta = NormalizarRuta(lStRuta);
    if (pBoCrear) {
        const QString lStFolder = pStRuta.left(pStRuta.lastIndexOf(lChSep) + 1);
        if (!lStFolder.isEmpty() && !QDir(lStFolder).exists())
            QDir().mkpath(lStFolder);  // a folder that cannot be made shows up when it is used
    }
}

void RutaMisDocumentos(const QString& pStSubRuta, bool pBoCrear, QString& pStRuta)
{
    RutaCarpetaEspecial(CSIDL_PERSONAL, pStSubRuta, pBoCrear, pStRuta);
}

void RutaDocumentosProducto(const QString& pStSubRuta, bool pBoCrear, QString& pStRuta)
{
    RutaMisDocumentos(QStringLiteral("\\Halvard\\Varnel\\") + pStSubRuta, pBoCrear, pStRuta);
}

QString NormalizarRuta(const QString& pStRuta)
{
    const QChar lChSep = QDir::separator();
    const QString lStRuta = ConSeparadorLocal(pStRuta);
    const int lInUltimo = lStRuta.lastIndexOf(lChSep);
    // A bare name has no folder part to normalise.
    if (lInUltimo < 0)
        return lStRuta;
    const QString lStFolder = Trim(lStRuta.left(lInUltimo + 1));
    const bool lBoRed = lStFolder.startsWith(QString(2, lChSep));
    // One pass, pair by pair: three separators in a row leave two.
    QString lStNormal;
    for (int i = 0; i < lStFolder.size(); ++i) {
        lStNormal += lStFolder[i];
        if (lStFolder[i] == lChSep && i + 1 < lStFolder.size() && lStFolder[i + 1] == lChSep)
            ++i;
    }
    if (lBoRed)
        lStNormal.prepend(lChSep);
    return lStNormal + lStRuta.mid(lInUltimo + 1);
}
