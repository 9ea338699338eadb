#pragma once

#include "platform/Result.h"
#include "vprinter/PrinterMemory.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace ps::sim {

// The virtual printers of a site keep what the user changed between runs, in one file per
// site file in the user's state folder (see docs/site-file.md).

// $XDG_STATE_HOME/printer-settings/, or ~/.local/state/printer-settings/ without it; ends
// in "/".
QString siteStateFolder();
// The state folder, made when missing; why not when it cannot be the user's own (then the
// printers could keep nothing, and a set that looked confirmed would be lost).
Result<QString> usableSiteStateFolder();
// The state file of a site file: "demo.ini" for the built-in site (an empty path), otherwise
// "site-<hash of the site file's absolute path>.ini"; in siteStateFolder().
QString siteStateFile(const QString& sitePath);

// Where a virtual printer of a site keeps its packed menu between runs, as a printer keeps it
// in its memory: beside the state file, "<state file's name>.<device id>.menu", the id
// percent-encoded.
QString packedMenuFile(const QString& stateFile, const QString& deviceId);

// The memories by device id, with the site they belong to.
struct SiteState {
    QString site; // the site file's absolute path, or "demo"
    QMap<QString, vprinter::PrinterMemory> devices;
};

QByteArray siteStateText(const SiteState& state);
// The memories of a state file written for `site`. A file of another site or format is
// empty; a device section that is damaged is left out.
SiteState parseSiteState(const QByteArray& text, const QString& site);

} // namespace ps::sim
