/*
 * Serves the host's calls to load, unload, resize and identify the module. Loading copies the
 * host's texts into the session globals, splits the filter and cleans up leftover temporaries,
 * then builds the data modules and forms, whose start-up reads those globals; the host gets back
 * the main form's window id. Unloading frees those objects in reverse order of creation. Resize
 * calls reach the main form through gFrmPrincipal and do nothing while it is null.
 */
#include "CNmTolva.h"

#include "DLLUFORM.h"
#include "DNmTolva.h"
#include "DocumentState.h"
#include "Forms.h"
#include "LocalAppServer.h"
#include "SuitePaths.h"
#include "SysUtils.h"
#include "UGnLibre.h"
#include "UNmFdes.h"
#include "UNmFdesp.h"
#include "UNmFiles.h"
#include "UNmTolva.h"
#include "UPathUtils.h"
#include "VOpModule.h"

#include <algorithm>
#include <functional>
#include <cstring>
#include <string>

TFrmNmTolva* gFrmPrincipal = nullptr;
// Null until SepararFiltro first runs; each call replaces the whole list.
std::unique_ptr<TStringList> gListaFiltro;

namespace {

// Identity of the module's server component: settings of the build.
const char16_t kServerGUID[] = u"" VNM_SERVER_GUID;
const char16_t kServerName[] = u"VNmTolva.VNmTolvaDmr";
const char16_t kServerGUIDNet[] = u"" VNM_SERVER_GUID_NET;
const char16_t kServerNameNet[] = u"VNmTolvaBD.VNmTolva";
const char16_t kTokenPublico[] = u"" VNM_TOKEN_PUBLICO;

QString Texto(const char16_t* pTexto)
{
    return pTexto ? QString::fromUtf16(pTexto) : QString();
}

int32_t CopiarTexto(const char16_t* pTexto, char16_t* pBuffer, int32_t pInTamano)
{
    // The return value is the full length without the terminator, even when the copy is cut, so a
    // caller can pass a null buffer to learn the size it needs. "ABCDE" into a buffer of 4 stores
    // "ABC" plus the terminator and returns 5.
    const auto lInLargo = int32_t(std::char_traits<char16_t>::length(pTexto));
    if (pBuffer && pInTamano > 0) {
        const int32_t lInCopia = std::min(lInLargo, pInTamano - 1);
        std::memcpy(pBuffer, pTexto, size_t(lInCopia) * sizeof(char16_t));
        pBuffer[lInCopia] = 0;
    }
    return lInLargo;
}

// Creates one instance into its global; a constructor that raises leaves
// the global cleared.
template <class T>
void Crear(T*& pGlobal)
{
    pGlobal = nullptr;
    pGlobal = new T(nullptr);
}

template <class T>
void Liberar(T*& pGlobal)
{
    // The global is nulled before the destructor runs, so code reached from it finds no
    // half-destroyed object, and a second call deletes nothing.
    delete std::exchange(pGlobal, nullptr);
}

// One token from the start of F, taken out of F.
QString TomarToken(QString& F)
{
    if (F.startsWith(QLatin1Char('"'))) {
        // A quoted token keeps its inner blanks: "A B" C gives A B and leaves C. With no closing
        // quote only the opening one is removed and an empty token returned; the rest is then
        // split word by word.
        const int lInCierre = F.indexOf(QLatin1Char('"'), 1);
        if (lInCierre < 0) {
            F = F.mid(1);
            return QString();
        }
        const QString lStToken = Trim(F.mid(1, lInCierre - 1));
        F = Trim(F.mid(lInCierre + 1));
        return lStToken;
    }
    // A double quote inside a word is dropped and the word goes on to the
    // next blank; the scanned text leaves F either way, so the split always ends.
    int lInFin = F.indexOf(QLatin1Char(' '));
    if (lInFin < 0)
        lInFin = F.size();
    QString lStToken = F.left(lInFin);
    lStToken.remove(QLatin1Char('"'));
    F = Trim(F.mid(lInFin));
    return Trim(lStToken);
}

// A run killed while saving leaves its temporaries in the folders it writes to.
void LimpiarTemporales()
{
    // Resolved without creating the folder; an unknown documents folder gives an empty path, which
    // the loop skips.
    QString lStTrabajoLocal;
    RutaDocumentosProducto(QStringLiteral("\\VNmTolva\\"), false, lStTrabajoLocal);
    for (const QString& lStCarpeta : {PersonalDocumentsFolder(), MapSuitePath(QStringLiteral("C:\\Varnel\\Nubo\\nm\\wrk")),
                                      lStTrabajoLocal})
        if (!lStCarpeta.isEmpty())
            RemoveStaleSaveTemporaries(lStCarpeta);
}

uintptr_t CargarModulo(const char16_t* protocol, const char16_t* loginParam, const char16_t* server,
                       const char16_t* user, const char16_t* password, const char16_t* permissions,
                       const char16_t* filter, const char16_t* versionAndDate)
{
    gStServidor = Texto(server);
    gStUsuario = Texto(user);
    gStClave = Texto(password);
    gStEmpresaTipo = Texto(permissions);
    gStFiltro = Texto(filter);
    gStParamLogin = Texto(loginParam);
    // Rewrites gStFiltro in place: afterwards it holds just the AND condition, or nothing.
    if (!Trim(gStFiltro).isEmpty())
        SepararFiltro(gStFiltro);
    gStProtocolo = Texto(protocol);
    gStServerGUID = QString::fromUtf16(kServerGUID);
    gStServerName = QString::fromUtf16(kServerName);
    gStServerGUIDNet = QString::fromUtf16(kServerGUIDNet);
    gStServerNameNet = QString::fromUtf16(kServerNameNet);
    gStTokenPublico = QString::fromUtf16(kTokenPublico);
    // Only the first two parts count: the client date ends at a second ";".
    const QStringList lPartes = Texto(versionAndDate).split(QLatin1Char(';'));
    // value() gives an empty string for a missing part: "5.1" alone leaves the client date empty.
    gStVersionCliente = lPartes.value(0);
    gStFechaCliente = lPartes.value(1);
    RegisterLocalAppServer();
    LimpiarTemporales();
    CrearFormasModulo();
    // winId() makes Qt create the native window if there is none yet.
    return uintptr_t(gFrmPrincipal->winId());
}

// The host calls in with nobody to catch: a failure is shown, never let out.
// (The load is the exception: its failure is the host's to report.)
void Proteger(const std::function<void()>& pAccion)
{
    try {
        pAccion();
    } catch (...) {
        // Without an Application object there is nowhere to show the failure, and it is dropped.
        if (Application)
            Application->HandleException(std::current_exception());
    }
}

} // namespace

void SepararFiltro(QString& F)
{
    gListaFiltro = std::make_unique<TStringList>();
    while (!Trim(F).isEmpty())
        gListaFiltro->Add(TomarToken(F));
    F.clear();
    // Walks backwards so Delete does not shift items still to be visited; of several AND tokens,
    // the first in the text ends up in F. X "AND A=1" Y leaves X and Y in the list and AND A=1 in
    // F.
    for (int i = gListaFiltro->Count() - 1; i >= 0; --i)
        if (UpperCase((*gListaFiltro)[i]).startsWith(QLatin1String("AND"))) {
            F = (*gListaFiltro)[i];
            gListaFiltro->Delete(i);
        }
}

void CrearFormasModulo()
{
    Crear(DtmGnLibre);
    Crear(DtmNmTolva);
    Crear(FrmNmTolva);
    // The form is visible from its creation: showing it runs the start-up.
    try {
        // The start-up runs inside show(), and Qt events cannot carry an exception out, so a
        // stored one is rethrown next. On failure the form is destroyed, while the data modules
        // stay until VOpUnLoadDll.
        FrmNmTolva->show();
        FrmNmTolva->RethrowShowError();
    } catch (...) {
        Liberar(FrmNmTolva);
        throw;
    }
    Crear(FrmNmFiles);
    Crear(FrmNmFdesp);
    Crear(FrmFdespacho);
    Crear(Captura);
    // Set last, so resize calls are ignored until the remaining forms exist.
    gFrmPrincipal = FrmNmTolva;
}

uintptr_t VOpLoadDll(const char16_t*, const char16_t* protocol, const char16_t* loginParam,
                     const char16_t* server, const char16_t* user, const char16_t* password,
                     const char16_t* permissions, const char16_t* filter, const char16_t* versionAndDate)
{
    return CargarModulo(protocol, loginParam, server, user, password, permissions, filter, versionAndDate);
}

uintptr_t VOpLoadDllW(const char16_t*, const char16_t* protocol, const char16_t* loginParam,
                      const char16_t* server, const char16_t* user, const char16_t* password,
                      const char16_t* permissions, const char16_t* filter, const char16_t* versionAndDate)
{
    return CargarModulo(protocol, loginParam, server, user, password, permissions, filter, versionAndDate);
}

void VOpUnLoadDll()
{
    Proteger([] {
        Liberar(Captura);
        Liberar(FrmFdespacho);
        Liberar(FrmNmFdesp);
        Liberar(FrmNmFiles);
        // Cleared before closing, so a resize arriving meanwhile does not touch a form on its way
        // out.
        gFrmPrincipal = nullptr;
        if (FrmNmTolva) {
            // Deleting a widget sends no close event; close() lets closeEvent run first.
            FrmNmTolva->close();
            Liberar(FrmNmTolva);
        }
        Liberar(DtmNmTolva);
        Liberar(DtmGnLibre);
    });
}

int32_t getServerGuidNet(char16_t* buffer, int32_t size) { return CopiarTexto(kServerGUIDNet, buffer, size); }
int32_t getServerNameNet(char16_t* buffer, int32_t size) { return CopiarTexto(kServerNameNet, buffer, size); }
int32_t getServerPublicT(char16_t* buffer, int32_t size) { return CopiarTexto(kTokenPublico, buffer, size); }
// The W variants hand out a pointer to the module's own constant: the host must not free it or use
// it once the module is unloaded.
void getServerGuidNetW(const char16_t** text) { *text = kServerGUIDNet; }
void getServerNameNetW(const char16_t** text) { *text = kServerNameNet; }
void getServerPublicTW(const char16_t** text) { *text = kTokenPublico; }

void CambiarAltura(int32_t Alto)
{
    Proteger([Alto] {
        if (gFrmPrincipal)
            gFrmPrincipal->CambiarAltura(Alto);
    });
}

void CambiarTamano(int32_t Alto, int32_t Ancho)
{
    Proteger([Alto, Ancho] {
        if (gFrmPrincipal)
            gFrmPrincipal->CambiarTamano(Alto, Ancho);
    });
}

void CambiarTamanoW(const char16_t* Alto, const char16_t* Ancho)
{
    Proteger([Alto, Ancho] {
        // Both texts are converted before anything is resized, so one that raises leaves the
        // form's size unchanged.
        const int lInAlto = StrToInt(Texto(Alto));
        const int lInAncho = StrToInt(Texto(Ancho));
        CambiarTamano(lInAlto, lInAncho);
    });
}
