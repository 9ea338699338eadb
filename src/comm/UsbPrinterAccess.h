#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace ps {

class UsbDeviceFile;

// What USB printers the vendor library lists, and direct access to one of them through its
// device file: reads and writes with time-outs, the LPT status byte. The two USB access
// classes of the program are this with different settings.
class UsbPrinterAccess {
public:
    struct Settings {
        uint32_t readTimeoutMs;
        uint32_t writeTimeoutMs;
        int64_t chunkPauseMs;     // between 4096-byte write chunks; 0 yields
        const char* sourceName;   // named by the open-device assertion
        bool serialFromFileName;  // else the vendor library's serial number
    };
    static constexpr int32_t kWriteChunk = 4096;

    // One enumerated printer.
    struct Info {
        QString MFG, MDL, DES, SN, FileName, PortName;
    };

    UsbPrinterAccess(const Settings& settings, bool bRefresh);
    virtual ~UsbPrinterAccess();

    // Enumerates again when asked, then the display lines "port:  MFGMDL   <SN>".
    void GetActiveUSBPrinters(QStringList& PrinterInfos, bool Refresh);

    bool OpenUSBPort(int32_t nPort);
    // The name must contain "USB" (this exact case) and be a listed port.
    bool OpenUSBPort(const QString& strUSBPort);
    void CloseUSBPort();

    // On the device opened by the caller; without one they fail and touch nothing. Time-outs
    // are not errors: the count so far is returned and the thread's last error says what
    // happened.
    Result<int32_t> Write(const char* pBuf, int32_t nBuf);
    Status Read(char* pBuf, int32_t& nBuf);

    // Self-contained: open by position, work, close. A negative position does nothing; a
    // printer that does not open fails with printerNotFoundText() before anything is sent.
    Result<int32_t> WriteData(int32_t nPort, const char* pBuf, int32_t nBuf);
    Status ReadData(int32_t nPort, char* pBuf, int32_t& nBuf);

    bool GetPrinterStatusByte(int32_t nPort, uint8_t& byStatus) const;
    bool GetPrinterStatusByte(const QString& strUSBPort, uint8_t& byStatus) const;

    // The field of an IEEE 1284 device id ("MFG", "MDL", "DES"), case-sensitive, up to ";".
    static QString DeviceIdField(const QString& deviceId, const QString& key);

protected:
    void enumerate();
    bool openFile(const QString& fileName);
    // Opens by position for a self-contained operation; fails with printerNotFoundText().
    Status openForOperation(int32_t nPort);
    int32_t portIndex(const QString& strUSBPort) const;
    // Write and Read on the device this object has open.
    int32_t writeOpened(const char* pBuf, int32_t nBuf);
    void readOpened(char* pBuf, int32_t& nBuf);

    Settings m_settings;
    std::vector<Info> m_infos;
    QStringList m_slFileNames;
    QStringList m_slPort_FileName;
    QStringList m_slPort_PrinterName_SN;
    std::unique_ptr<UsbDeviceFile> m_hCurrentFile;
};

} // namespace ps
