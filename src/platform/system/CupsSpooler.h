#pragma once

#include "DeviceUri.h"
#include "PrinterDataStore.h"

#include "../Spooler.h"

#include <optional>

namespace ps {

// What the print server says about one queue.
struct CupsQueue {
    QString name; // as the server spells it
    QString deviceUri;
    QString makeAndModel;
    bool stopped = false;
    bool accepting = true;
};

// The spooler over CUPS (libcups), at the server CUPS_SERVER or the client configuration names:
// the printers are its destinations, the port name follows from the queue's device URI
// (TargetOfDeviceUri), "work offline" is a stopped queue or one that takes no jobs, the queued
// jobs are its active jobs, RAW jobs are jobs in the raw format, and the printer data values are
// kept by the program (PrinterDataStore). Every request has its own connection, with bounded
// connect and reply waits, so that a server that goes away mid-run only fails the requests made
// meanwhile.
class CupsSpooler : public Spooler {
public:
    explicit CupsSpooler(PrinterDataStore store = PrinterDataStore());

    bool canOpen(const QString& printer) const override;
    std::optional<PrinterInfo> printerInfo(const QString& printer) const override;
    // The scheme file of the queue (SchemeFileOfQueue), or none.
    std::optional<QStringList> dependentFiles(const QString& printer) const override;
    std::optional<QString> namedSchemeFile(const QString& printer) const override;
    // The driver root.
    QString driverDirectory() const override;
    std::optional<QList<uint32_t>> jobStatuses(const QString& printer, int first,
                                               int count) const override;
    PrinterDataReply getPrinterData(const QString& printer, const QString& valueName,
                                    uint32_t bufferSize) override;
    uint32_t setPrinterData(const QString& printer, const QString& valueName, uint32_t type,
                            const QByteArray& data) override;
    std::optional<int64_t> printRaw(const QString& printer, const QString& documentName,
                                    const QByteArray& data) override;
    // "LPT1" is /dev/lp0; other names as writeLocalPortOrFile.
    bool writePort(const QString& portOrFile, QByteArrayView data) override;
    Result<QStringList> printerNames() const override;

    // The queue; fails, with the reason, when the server cannot be reached or has no such
    // queue.
    Result<CupsQueue> queue(const QString& printer) const;
    // The server this spooler talks to, as it is shown to the user.
    static QString serverName();
    // The longest one request to the print server may take in all (30 s), so that a server
    // that streams without end cannot hold the program; tests shorten it.
    static int64_t requestLimitMs();
    static void setRequestLimitMs(int64_t ms);

private:
    PrinterDataStore m_store;
};

// Whether a text can be a queue name at all: 1 to 127 printable characters without blanks,
// "/", "\\", "#" or "?" (such a text is never sent to the server).
bool IsPossibleQueueName(const QString& name);

} // namespace ps
