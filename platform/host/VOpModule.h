#pragma once
// The twelve entry points a module library (libVNmTolva.so) exports with C
// linkage, as the suite's host calls them. Texts are zero-terminated UTF-16,
// a null pointer counting as empty. A window handle is the native id of the
// module's main form (QWidget::winId()); the host finds the widget by it
// and embeds it.
//
// There is a single calling convention on this platform, so the register
// variants take the same arguments as the W ones; their text results are
// copied into the caller's buffer (the result is the full length in code
// units, a null buffer or size 0 asks for the length alone), while the W
// getters hand out the module's own static text, valid while the module is
// loaded and never freed by the caller.
#include <cstdint>

#define VOP_MODULE_API extern "C" __attribute__((visibility("default")))

// Arguments in order: unused, protocol, login parameter, server computer,
// user code, third login value, permission string, filter text,
// "client version;client date".
VOP_MODULE_API uintptr_t VOpLoadDll(const char16_t* arg1, const char16_t* protocol, const char16_t* loginParam,
                                    const char16_t* server, const char16_t* user, const char16_t* password,
                                    const char16_t* permissions, const char16_t* filter,
                                    const char16_t* versionAndDate);
VOP_MODULE_API uintptr_t VOpLoadDllW(const char16_t* arg1, const char16_t* protocol, const char16_t* loginParam,
                                     const char16_t* server, const char16_t* user, const char16_t* password,
                                     const char16_t* permissions, const char16_t* filter,
                                     const char16_t* versionAndDate);
VOP_MODULE_API void VOpUnLoadDll();

VOP_MODULE_API int32_t getServerGuidNet(char16_t* buffer, int32_t size);
VOP_MODULE_API int32_t getServerNameNet(char16_t* buffer, int32_t size);
VOP_MODULE_API int32_t getServerPublicT(char16_t* buffer, int32_t size);
VOP_MODULE_API void getServerGuidNetW(const char16_t** text);
VOP_MODULE_API void getServerNameNetW(const char16_t** text);
VOP_MODULE_API void getServerPublicTW(const char16_t** text);

VOP_MODULE_API void CambiarAltura(int32_t Alto);
VOP_MODULE_API void CambiarTamano(int32_t Alto, int32_t Ancho);
// Height and width as decimal texts.
VOP_MODULE_API void CambiarTamanoW(const char16_t* Alto, const char16_t* Ancho);

using TVOpLoadDllW = decltype(&VOpLoadDllW);
using TVOpUnLoadDll = decltype(&VOpUnLoadDll);
using TCambiarTamanoW = decltype(&CambiarTamanoW);
