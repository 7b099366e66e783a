// General library: numbered and random file names and whether another
// program has a file in use.
#include "UGnLibre.h"

#include "FormatSettings.h"
#include "SysUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <array>
#include <fcntl.h>
#include <numeric>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The folder with its separator, the name without its extension, and the
// extension with its dot ("" when the name has none).
struct TPartesNombre {
    QString carpeta, base, extension;
};

TPartesNombre PartesNombre(const QString& pStArchivo)
{
    const qsizetype lInSeparador = pStArchivo.lastIndexOf(QLatin1Char('/'));
    TPartesNombre lPartes;
    lPartes.carpeta = pStArchivo.left(lInSeparador + 1);
    lPartes.base = pStArchivo.mid(lInSeparador + 1);
    const qsizetype lInPunto = lPartes.base.lastIndexOf(QLatin1Char('.'));
    if (lInPunto >= 0) {
        lPartes.extension = lPartes.base.mid(lInPunto);
        lPartes.base.truncate(lInPunto);
    }
    return lPartes;
}

// "In use" on this system: another open of the file holds a lock on it,
// whether a record lock (fcntl) or a whole-file lock (flock); a file that
// cannot be opened for reading and writing counts as in use too.
bool BloqueadoPorOtro(const QString& pStArchivo)
{
    const int lInFd = ::open(QFile::encodeName(pStArchivo).constData(), O_RDWR | O_CLOEXEC);
    if (lInFd < 0)
        return true;
    struct flock lBloqueo {};
    lBloqueo.l_type = F_WRLCK;
    lBloqueo.l_whence = SEEK_SET;
    bool lBoEnUso = ::fcntl(lInFd, F_OFD_SETLK, &lBloqueo) != 0;
    if (!lBoEnUso)
        lBoEnUso = ::flock(lInFd, LOCK_EX | LOCK_NB) != 0;
    ::close(lInFd);
    return lBoEnUso;
}

bool PuedeEscribirse(const QString& pStArchivo)
{
    if (BloqueadoPorOtro(pStArchivo))
        return false;
    QFile lArchivo(pStArchivo);
    return lArchivo.open(QIODevice::WriteOnly | QIODevice::Append);
}

} // namespace

bool TDtmGnLibre::ArchivoenUso(const QString& pStFileName) const
{
    if (!QFileInfo::exists(pStFileName))
        return false;
    return BloqueadoPorOtro(pStFileName);
}

// The counter is 16-bit, as the names the suite's programs expect: past
// 32767 candidates there is no name to give, and that is an error rather
// than a name that repeats.
QString TDtmGnLibre::GenerarSecuenciaArchivo(const QString& pStFileName, bool pBoUseExist) const
{
    const TPartesNombre lPartes = PartesNombre(pStFileName);
    auto lCandidato = [&](int pInContador) {
        return lPartes.carpeta + lPartes.base + QLatin1Char('_') + Format(QStringLiteral("%.3d"), {pInContador})
             + lPartes.extension;
    };
    int lInContador = 1;
    QString lStArchivo = lCandidato(lInContador);
    if (!QFileInfo::exists(lStArchivo))
        return lStArchivo;
    for (;;) {
        if (pBoUseExist && !ArchivoenUso(lStArchivo))
            return lStArchivo;
        if (lInContador == std::numeric_limits<int16_t>::max())
            throw Exception(QStringLiteral("No hay un nombre libre para el archivo %1").arg(pStFileName));
        lStArchivo = lCandidato(++lInContador);
        if (!QFileInfo::exists(lStArchivo))
            return lStArchivo;
    }
}

// Each of the 100 names is drawn at most once, in random order: when none
// is free the caller gets an error instead of a draw that never ends.
void TDtmGnLibre::GenerarSecuenciaArchivo(const QString& pStFileName, const QString& pStFileExt,
                                          QString& pStArchivoError) const
{
    std::array<int, 100> lInNumeros;
    std::iota(lInNumeros.begin(), lInNumeros.end(), 0);
    std::shuffle(lInNumeros.begin(), lInNumeros.end(), *QRandomGenerator::global());
    for (int lInNumero : lInNumeros) {
        pStArchivoError = pStFileName + FormatFloat(QStringLiteral("00#"), lInNumero) + QLatin1Char('.') + pStFileExt;
        if (!QFileInfo::exists(pStArchivoError) || PuedeEscribirse(pStArchivoError))
            return;
    }
    throw Exception(QStringLiteral("No hay un nombre libre para el archivo de errores %1###.%2: los 100 están en uso")
                        .arg(pStFileName, pStFileExt));
}
