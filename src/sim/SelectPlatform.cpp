#include "SelectPlatform.h"

#include "SimSite.h"
#include "platform/Platform.h"

namespace ps::sim {

bool installPlatformFromEnvironment(QString* error)
{
    // Unset and set but empty both mean the default.
    QString platform = qEnvironmentVariable("PRINTER_SETTINGS_PLATFORM");
    if (platform.isEmpty())
        platform = QStringLiteral("sim");
    if (platform != u"sim") {
        if (error)
            *error = QStringLiteral("PRINTER_SETTINGS_PLATFORM=%1 is not available; use sim.")
                         .arg(platform);
        return false;
    }
    if (qEnvironmentVariable("PRINTER_SETTINGS_CLOCK") == u"virtual")
        Platform::setClock(std::make_unique<VirtualClock>());

    const QString sitePath = qEnvironmentVariable("PRINTER_SETTINGS_SITE");
    std::optional<SiteConfig> site = sitePath.isEmpty() ? demoSite() : loadSiteFile(sitePath, error);
    if (!site)
        return false;
    installSimulatedPlatform(std::make_shared<SimSite>(std::move(*site)));
    return true;
}

} // namespace ps::sim
