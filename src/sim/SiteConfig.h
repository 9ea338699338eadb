#pragma once

#include "platform/Result.h"
#include "vprinter/VirtualPrinter.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace ps::sim {

// A printer as the spooler knows it.
struct SitePrinter {
    QString name;
    QString port;
    QString driver;
    bool offline = false;
    QList<uint32_t> jobStatuses;
    QStringList dependentFiles;
    QString scheme;                     // resource name or path of the driver's scheme
    QMap<QString, QString> data;        // printer data values (text)
};

// A virtual printer behind a port.
struct SiteDevice {
    QString id;
    bool usb = true;
    QString port;
    QString deviceFile;
    int usbPosition = 0;
    QString transcript;                 // file the received frames are appended to
    vprinter::PrinterConfig config;
};

struct SiteConfig {
    QString driverDirectory;            // empty: a folder in the temporary folder
    QList<SitePrinter> printers;
    QList<SiteDevice> devices;          // USB devices in their enumeration order first
    // Where the virtual printers keep what the user changed between runs (see SiteState.h);
    // empty: they start from the values above every time.
    QString stateFile;
    QString stateSite;                  // the site file's absolute path, or "demo"
    bool freshState = false;            // the state file is removed: factory values
};

// Reads a site file (see docs/site-file.md). Fails, with the reason, when the file cannot be
// read or a printer or device is described wrongly.
Result<SiteConfig> loadSiteFile(const QString& path);
// The same from the text of a site file; relative paths are taken from baseFolder.
Result<SiteConfig> parseSite(const QByteArray& text, const QString& baseFolder);

// The built-in demo site.
SiteConfig demoSite();

} // namespace ps::sim
