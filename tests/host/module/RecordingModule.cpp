// A module library for testing hosts: it exports the twelve entry points,
// shows a plain form at load, and appends every call it receives as one
// JSON line to the file named by VNM_RECORDING_LOG.
// VNM_RECORDING_MODE "throw" makes the load raise, "nohandle" makes it
// return no window, "terminate" makes it ask the application to terminate
// through its own application object, as a refused start-up does, and
// "terminate-then-wait" then keeps the load busy in a nested event loop, as
// a message box shown after that request does.
#include "Forms.h"
#include "VOpModule.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

QPointer<QWidget> gForm;
bool gLoading = false;
const char16_t kGuid[] = u"{6F1C2A4B-0D3E-4F5A-9B8C-7D6E5F4A3B2C}";
const char16_t kName[] = u"VNmPruebaBD.VNmPrueba";
const char16_t kToken[] = u"0123456789abcdef";

void Record(const QJsonObject& call)
{
    QFile log(qEnvironmentVariable("VNM_RECORDING_LOG"));
    if (log.open(QIODevice::Append))
        log.write(QJsonDocument(call).toJson(QJsonDocument::Compact) + '\n');
}

QString Text(const char16_t* text)
{
    return text ? QString::fromUtf16(text) : QString();
}

int32_t CopyOut(const char16_t* text, char16_t* buffer, int32_t size)
{
    const auto length = int32_t(std::char_traits<char16_t>::length(text));
    if (buffer && size > 0) {
        const int32_t copied = std::min(length, size - 1);
        std::memcpy(buffer, text, size_t(copied) * sizeof(char16_t));
        buffer[copied] = 0;
    }
    return length;
}

} // namespace

uintptr_t VOpLoadDllW(const char16_t* arg1, const char16_t* protocol, const char16_t* loginParam,
                      const char16_t* server, const char16_t* user, const char16_t* password,
                      const char16_t* permissions, const char16_t* filter, const char16_t* versionAndDate)
{
    QJsonArray args;
    for (const char16_t* a : {arg1, protocol, loginParam, server, user, password, permissions, filter, versionAndDate})
        args.append(Text(a));
    Record({{"call", "VOpLoadDllW"}, {"args", args}});
    const QString mode = qEnvironmentVariable("VNM_RECORDING_MODE");
    if (mode == "throw")
        throw std::runtime_error("fallo de prueba");
    gForm = new QWidget;
    gForm->setObjectName("FrmPrueba");
    gForm->resize(789, 450);
    gForm->show();
    if (mode.startsWith("terminate"))
        Application->Terminate();
    if (mode == "terminate-then-wait") {
        gLoading = true;
        QEventLoop box;
        QTimer::singleShot(300, &box, &QEventLoop::quit);
        box.exec();
        gLoading = false;
    }
    return mode == "nohandle" ? 0 : uintptr_t(gForm->winId());
}

uintptr_t VOpLoadDll(const char16_t* arg1, const char16_t* protocol, const char16_t* loginParam,
                     const char16_t* server, const char16_t* user, const char16_t* password,
                     const char16_t* permissions, const char16_t* filter, const char16_t* versionAndDate)
{
    return VOpLoadDllW(arg1, protocol, loginParam, server, user, password, permissions, filter, versionAndDate);
}

void VOpUnLoadDll()
{
    Record({{"call", "VOpUnLoadDll"}, {"formEmbedded", gForm && gForm->parentWidget() != nullptr},
            {"duringLoad", gLoading}});
    delete gForm;
}

int32_t getServerGuidNet(char16_t* buffer, int32_t size) { return CopyOut(kGuid, buffer, size); }
int32_t getServerNameNet(char16_t* buffer, int32_t size) { return CopyOut(kName, buffer, size); }
int32_t getServerPublicT(char16_t* buffer, int32_t size) { return CopyOut(kToken, buffer, size); }
void getServerGuidNetW(const char16_t** text) { *text = kGuid; }
void getServerNameNetW(const char16_t** text) { *text = kName; }
void getServerPublicTW(const char16_t** text) { *text = kToken; }

void CambiarAltura(int32_t Alto)
{
    if (gForm)
        gForm->setMaximumHeight(std::max(Alto - 18, 0));
}

void CambiarTamano(int32_t Alto, int32_t Ancho)
{
    CambiarAltura(Alto);
    if (gForm)
        gForm->setMaximumWidth(std::max(Ancho - 2, 0));
}

void CambiarTamanoW(const char16_t* Alto, const char16_t* Ancho)
{
    const int height = Text(Alto).toInt(), width = Text(Ancho).toInt();
    Record({{"call", "CambiarTamanoW"}, {"height", height}, {"width", width},
            {"formEmbedded", gForm && gForm->parentWidget() != nullptr}});
    CambiarTamano(height, width);
}
