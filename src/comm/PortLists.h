#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace ps {

// Fills the display and port-file lists from a port list text ("LPT1  COM1  _USB"): local
// ports as written, "_USB" for every USB printer the vendor library reports now, other "_"
// entries ignored. The number of port-file lines, or -1 without a list.
int32_t BuildPortLists(const QString& portListText, QStringList* display, QStringList* portFiles);

// One line pair per USB printer with a model: maker + model + separator + port name, and its
// device file name. The number of display lines afterwards.
int32_t AppendUSBPrinters(QStringList& display, QStringList& portFiles, const QString& separator);

// The (at most 50) characters after the four-character key, up to the first ";" among them
// (empty when none). False when the key is not in the identifier.
bool GetDeviceIdField(const QString& deviceId, const QString& key, QString& value);

// The number of the USB printer on that Windows port (the last one when several are), or -1.
int32_t GetUSBPortIndex(const QString& portName);

} // namespace ps
