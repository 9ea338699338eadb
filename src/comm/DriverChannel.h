#pragma once

#include "platform/DriverSection.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace ps {

// The driver data channel: the command goes into a named shared section, and a printer-data
// request whose value name is that section's name makes the printer's driver exchange it
// with the printer and put the reply back.
//
// Sends the command through the printer's driver. On entry replyLength is the count wanted
// (0: none); on return the count received, cut to the reply buffer's capacity. True when the
// spooler call succeeded and the driver reported success.
bool DriverWriteAndRead(const QString& printer, QByteArrayView command, int32_t& replyLength,
                        char* reply, int32_t replyCapacity);

// The printer data value "TimeData": "yyyy/mm/dd hh:nn:ss <count>".
bool GetPrinterTimeData(const QString& printer, QByteArray& buffer, uint32_t size);
bool SetPrinterTimeData(const QString& printer, const QString& text, uint32_t size);

} // namespace ps
