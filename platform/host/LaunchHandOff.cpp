#include "LaunchHandOff.h"
#include "Registry.h"
#include "VOpParams.h"

#include <QLibrary>

QString MakeLaunchText(const QString& programCode, const QString& user, const QDateTime& when)
{
    return programCode + ';' + user + ';' + when.toString(Qt::ISODate);
}

void WriteLaunchHandOff(const QString& text)
{
    // The library is found like the module finds it, by its bare name; when
    // it is missing the registry value alone carries the launch.
    QLibrary params(QStringLiteral("VOpParams"));
    if (auto setParams = reinterpret_cast<TSetParams>(params.resolve("SetParams")))
        setParams(reinterpret_cast<const char16_t*>(text.utf16()));
    TRegistry registry;
    if (registry.OpenKey(QStringLiteral("CoSymUndoAsq"), true))
        registry.WriteString(QStringLiteral("CusVerK"), text);
}
