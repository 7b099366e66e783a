/*
 * Holds one process-wide factory and creates application servers through it; a later registration
 * replaces the earlier one.
 */
#include "AppServer.h"
#include "SysUtils.h"

namespace {
TAppServerFactory& registeredFactory()
{
    // Built on first use, so registration does not depend on the order of static initialisation.
    static TAppServerFactory factory;
    return factory;
}
}

void RegisterAppServerFactory(TAppServerFactory factory)
{
    registeredFactory() = std::move(factory);
}

std::unique_ptr<IAppServer> CreateAppServer(const TAppServerAddress& address)
{
    if (!registeredFactory())
        throw EDatabaseError(QStringLiteral("No hay un servidor de aplicaciones disponible"));
    return registeredFactory()(address);
}
