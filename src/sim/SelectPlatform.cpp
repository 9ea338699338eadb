#include "SelectPlatform.h"

#include "SimSite.h"
#include "SiteState.h"
#include "platform/OwnFiles.h"
#include "platform/Platform.h"

#include <QFileInfo>

namespace ps::sim {

Status installPlatformFromEnvironment()
{
    // Unset and set but empty both mean the default.
    QString platform = qEnvironmentVariable("PRINTER_SETTINGS_PLATFORM");
    if (platform.isEmpty())
        platform = QStringLiteral("sim");
    if (platform != u"sim")
        return fail(QStringLiteral("PRINTER_SETTINGS_PLATFORM=%1 is not available; use sim.")
                        .arg(platform));
    if (qEnvironmentVariable("PRINTER_SETTINGS_CLOCK") == u"virtual")
        Platform::setClock(std::make_unique<VirtualClock>());

    const QString sitePath = qEnvironmentVariable("PRINTER_SETTINGS_SITE");
    Result<SiteConfig> site = sitePath.isEmpty() ? demoSite() : loadSiteFile(sitePath);
    if (!site)
        return fail(site.error());
    // The site's schemes are installed in a folder of the user's own: one that another user
    // planted is named with the reason, not left to show up as printers without a scheme.
    if (site->driverDirectory.isEmpty()) {
        if (const auto own = OwnFolder(defaultSiteFolder()); !own)
            return fail(QStringLiteral("the simulated site's driver folder cannot be used: %1")
                            .arg(own.error()));
    }
    // The printers keep what the user changed from one run to the next.
    site->stateFile = siteStateFile(sitePath);
    site->stateSite =
        sitePath.isEmpty() ? QStringLiteral("demo") : QFileInfo(sitePath).absoluteFilePath();
    site->freshState = qEnvironmentVariable("PRINTER_SETTINGS_FRESH_SITE") == u"1";
    installSimulatedPlatform(std::make_shared<SimSite>(std::move(*site)));
    return {};
}

} // namespace ps::sim
