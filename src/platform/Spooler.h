#pragma once

#include "Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace ps {

// The printer's spooler information at level 2, as far as the program reads it.
struct PrinterInfo {
    QString portName;
    QString driverName;
    uint32_t attributes = 0;
};

inline constexpr uint32_t kPrinterAttributeWorkOffline = 0x400;

// Value types of printer data.
inline constexpr uint32_t kRegSz = 1;
inline constexpr uint32_t kRegBinary = 3;
inline constexpr uint32_t kRegDword = 4;

// Result codes of printer-data requests.
inline constexpr uint32_t kErrorInvalidHandle = 6;
inline constexpr uint32_t kErrorMoreData = 234;
inline constexpr uint32_t kErrorInvalidPrinterName = 1801;

struct PrinterDataReply {
    uint32_t error = kErrorInvalidPrinterName; // 0 on success
    uint32_t type = 0;
    QByteArray data;     // at most the size asked for
    uint32_t needed = 0; // the value's whole size
};

// The print spooler: the printers it knows, their drivers and queues, their data values,
// and raw jobs.
class Spooler {
public:
    virtual ~Spooler() = default;

    virtual bool canOpen(const QString& printer) const = 0;
    virtual std::optional<PrinterInfo> printerInfo(const QString& printer) const = 0;
    // Full paths of the driver's dependent files.
    virtual std::optional<QStringList> dependentFiles(const QString& printer) const = 0;
    // A scheme the user named for the printer (a printers file), used whatever its file's name;
    // nothing when the user named none and the driver's files decide.
    virtual std::optional<QString> namedSchemeFile(const QString& printer) const
    {
        (void)printer;
        return std::nullopt;
    }
    // The folder of the local machine's printer drivers.
    virtual QString driverDirectory() const = 0;
    // Status bits of the queued jobs from job `first` on, at most `count` of them; nothing
    // when the printer cannot be opened.
    virtual std::optional<QList<uint32_t>> jobStatuses(const QString& printer, int first,
                                                       int count) const = 0;

    // A printer data value. The printer's driver may answer a value name with work of its
    // own: the driver data channel's section name makes it exchange bytes with the printer.
    virtual PrinterDataReply getPrinterData(const QString& printer, const QString& valueName,
                                            uint32_t bufferSize) = 0;
    virtual uint32_t setPrinterData(const QString& printer, const QString& valueName,
                                    uint32_t type, const QByteArray& data) = 0;

    // Sends a RAW job; the number of bytes the spooler took, or nothing when the job could not
    // be started.
    virtual std::optional<int64_t> printRaw(const QString& printer, const QString& documentName,
                                            const QByteArray& data) = 0;

    // Writes bytes to a local port ("LPT1", "COM1") or to a file path, in one write. A port
    // must exist; a path holding ":\\" or "/" is created anew.
    virtual bool writePort(const QString& portOrFile, QByteArrayView data) = 0;

    // The names of the printers it knows; fails, with the reason, when it cannot be asked.
    virtual Result<QStringList> printerNames() const { return QStringList(); }
};

// The local machine's answer to writePort: a device node or a file.
bool writeLocalPortOrFile(const QString& portOrFile, QByteArrayView data);

} // namespace ps
