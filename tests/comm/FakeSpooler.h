/*
 * Plays a print spooler from tables held in memory: a test fills the public maps, runs the code
 * that prints or queries, then reads back the requests, the stored value and the jobs recorded
 * here. A name counts as a printer only if it is a key of `printers`; opening, printer data and
 * raw printing depend on that table. Dependent files and named scheme files have tables of their
 * own, so a printer may be known and still have neither.
 */
#pragma once

#include "platform/NoPrinters.h"

#include <QHash>
#include <functional>

namespace ps::test {

// A spooler of a few named printers; the driver's answer to printer-data requests is up to
// the test.
class FakeSpooler : public NoSpooler {
public:
    bool canOpen(const QString& printer) const override { return printers.contains(printer); }
    std::optional<PrinterInfo> printerInfo(const QString& printer) const override
    {
        if (!printers.contains(printer))
            return std::nullopt;
        return printers.value(printer);
    }
    PrinterDataReply getPrinterData(const QString& printer, const QString& valueName,
                                    uint32_t bufferSize) override
    {
        // Recorded before the printer is looked up, so a request to an unknown printer is listed
        // too.
        requests.append(valueName);
        if (!printers.contains(printer))
            return {};
        return driver ? driver(valueName, bufferSize) : PrinterDataReply{};
    }
    uint32_t setPrinterData(const QString& printer, const QString& valueName, uint32_t type,
                            const QByteArray& data) override
    {
        if (!printers.contains(printer))
            return kErrorInvalidPrinterName;
        // Holds just the latest value, without the printer it was set for.
        stored = {valueName, type, data};
        return 0;
    }

    std::optional<int64_t> printRaw(const QString& printer, const QString& documentName,
                                    const QByteArray& data) override
    {
        if (!printers.contains(printer))
            return std::nullopt;
        jobs.append({printer, documentName, data});
        // The job is logged whole even when fewer bytes are reported: with rawTaken at 2, a 3-byte
        // job is kept as 3 bytes and answers 2.
        return rawTaken.value_or(data.size());
    }

    std::optional<QStringList> dependentFiles(const QString& printer) const override
    {
        if (!dependent.contains(printer))
            return std::nullopt;
        return dependent.value(printer);
    }
    std::optional<QString> namedSchemeFile(const QString& printer) const override
    {
        return named.contains(printer) ? std::optional<QString>(named.value(printer))
                                       : std::nullopt;
    }
    QString driverDirectory() const override { return driverFolder; }

    QHash<QString, PrinterInfo> printers;
    QHash<QString, QStringList> dependent;
    QHash<QString, QString> named;
    QString driverFolder = QStringLiteral("/drivers");
    std::function<PrinterDataReply(const QString&, uint32_t)> driver;
    QStringList requests;
    struct Stored {
        QString name;
        uint32_t type = 0;
        QByteArray data;
    } stored;
    struct Job {
        QString printer;
        QString documentName;
        QByteArray data;
    };
    QList<Job> jobs;
    // How many bytes of a RAW job the spooler takes; all of them unless set.
    std::optional<int64_t> rawTaken;
};

} // namespace ps::test
