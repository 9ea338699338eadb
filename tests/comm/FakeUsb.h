/*
 * Fakes both sides of USB printing: listing printers by index, and opening their device files by
 * name. The listing side serves a fixed list and counts refreshes and serial look-ups. On the file
 * side, opening a name found in `logs` gives a file object that works directly on that log entry,
 * so a test scripts the reads beforehand and inspects the written chunks afterwards. Status
 * answers come from separate tables under the same file names.
 */
#pragma once

#include "platform/LastError.h"
#include "platform/Platform.h"

#include <QList>
#include <deque>

namespace ps::test {

// Printers as the vendor library lists them.
struct FakeUsbPrinter {
    QByteArray fileName;
    QByteArray serial;
    QByteArray port;
    QByteArray deviceId;
};

class FakeVendorUsb : public VendorUsb {
public:
    explicit FakeVendorUsb(QList<FakeUsbPrinter> printers) : printers(std::move(printers)) {}
    int32_t USBPrintRefresh() override
    {
        ++refreshes;
        return int32_t(printers.size());
    }
    bool GetUSBPrintFileName(int32_t i, QByteArray& v) override { return get(i, &FakeUsbPrinter::fileName, v); }
    bool GetUSBPrintSN(int32_t i, QByteArray& v) override
    {
        ++serialCalls;
        return get(i, &FakeUsbPrinter::serial, v);
    }
    bool GetUSBHWID(int32_t i, QByteArray& port, QByteArray& id) override
    {
        // Both fields come from the same index, so they succeed or fail together; a bad index
        // leaves both outputs as they were.
        return get(i, &FakeUsbPrinter::port, port) && get(i, &FakeUsbPrinter::deviceId, id);
    }
    Handle OpenPrinterUSBPort(int32_t) override { return kInvalidHandle; }
    int32_t WritePort(Handle, const char*, int32_t, int32_t) override { return -2; }
    int32_t ReadPort(Handle, char*, int32_t, int32_t) override { return 0; }
    void CancelIo(Handle) override {}
    void CloseUSBPort(Handle) override {}

    QList<FakeUsbPrinter> printers;
    int refreshes = 0;
    int serialCalls = 0;

private:
    // The member pointer picks the field, so the getters share one range check.
    bool get(int32_t i, QByteArray FakeUsbPrinter::*field, QByteArray& out) const
    {
        if (i < 0 || i >= printers.size())
            return false;
        out = printers[i].*field;
        return true;
    }
};

// A device file that records the pieces written (with the clock's time) and answers reads
// from a script.
struct DeviceLog {
    QList<int32_t> chunks;
    QList<int64_t> chunkTimes;
    struct Read {
        QByteArray bytes;
        uint32_t error;
    };
    std::deque<Read> reads;
    int32_t acceptPerWrite = INT32_MAX;
    int opens = 0;
};

class FakeDeviceFile : public UsbDeviceFile {
public:
    explicit FakeDeviceFile(DeviceLog& log) : m_log(log) {}
    int32_t read(char* buffer, int32_t maxCount, uint32_t, uint32_t& error) override
    {
        // A used-up script reads as a timeout with no bytes, which also keeps front() off an empty
        // queue.
        if (m_log.reads.empty()) {
            error = kErrorTimeout;
            return 0;
        }
        const auto r = m_log.reads.front();
        m_log.reads.pop_front();
        // The piece has already left the script, so what does not fit is dropped: 10 scripted
        // bytes read with maxCount 4 give 4, and the next read starts on the next piece.
        const int32_t n = qMin<int32_t>(maxCount, int32_t(r.bytes.size()));
        memcpy(buffer, r.bytes.constData(), size_t(n));
        error = r.error;
        return n;
    }
    int32_t write(const char*, int32_t length, uint32_t, uint32_t& error) override
    {
        // Logs the length offered, not the length taken: with acceptPerWrite at 4, a 10-byte write
        // logs 10, returns 4 and sets the timeout error.
        m_log.chunks.append(length);
        m_log.chunkTimes.append(Platform::clock().monotonicMs());
        const int32_t taken = qMin(length, m_log.acceptPerWrite);
        error = taken < length ? kErrorTimeout : 0;
        return taken;
    }

private:
    // A reference into the caller's log, which must outlive this file.
    DeviceLog& m_log;
};

class FakeUsbDevices : public UsbPrintDevices {
public:
    std::unique_ptr<UsbDeviceFile> open(const QString& fileName) override
    {
        // Checked first because operator[] on the hash would create an entry for an unknown name.
        if (!logs.contains(fileName))
            return nullptr;
        ++logs[fileName].opens;
        return std::make_unique<FakeDeviceFile>(logs[fileName]);
    }
    std::optional<uint8_t> lptStatus(const QString& fileName) override
    {
        if (!status.contains(fileName))
            return std::nullopt;
        return status.value(fileName);
    }
    std::optional<QByteArray> vendorStatus(const QString& fileName, int maxBytes) override
    {
        ++vendorRequests;
        if (!vendor.contains(fileName) || vendor[fileName].isEmpty())
            return std::nullopt;
        // Answers are used up only while more than one is left: a list of A, B gives A, B, B and
        // so on. The empty list was turned away above, so first() is valid.
        QByteArray answer = vendor[fileName].size() > 1 ? vendor[fileName].takeFirst()
                                                        : vendor[fileName].first();
        return answer.left(maxBytes);
    }

    QHash<QString, DeviceLog> logs;
    QHash<QString, uint8_t> status;
    QHash<QString, QList<QByteArray>> vendor; // answers in turn; the last one repeats
    int vendorRequests = 0;
};

} // namespace ps::test
