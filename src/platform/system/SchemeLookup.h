#pragma once

#include <QString>

namespace ps {

// The settings scheme of a system queue, in this order:
// 1. the file the printers file names: section [<queue>], key Scheme, in
//    $XDG_CONFIG_HOME/printer-settings/printers.ini, then in the same file of the system
//    configuration folder;
// 2. <driver root>/<model>/<model>_Settings.Dat, the model being what follows the first blank
//    of the queue's make and model (the whole text when it has none).
// Empty when neither gives one: a model that is empty or would leave the driver root
// (a "/" or "\", "." or "..") names no file.
QString SchemeFileOfQueue(const QString& queue, const QString& makeAndModel);
// Step 1 alone: the scheme a printers file names for the queue; empty when none does.
QString NamedSchemeOfQueue(const QString& queue);

// The printers files, the user's first.
QStringList PrintersFiles();
// PRINTER_SETTINGS_DRIVER_ROOT, or the maker's folder.
QString DriverRoot();

} // namespace ps
