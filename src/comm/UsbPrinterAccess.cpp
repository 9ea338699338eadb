/*
 * Lists the USB printers and moves bytes to and from one of them through a device that the object
 * holds open. enumerate() fills four parallel lists in one pass, so a port number is an index into
 * them and may mean another printer after a refresh. A port name is first turned into that index
 * by portIndex(). Write and Read need the caller to open the device beforehand, while WriteData
 * and ReadData open and close it around the transfer. Both routes end in writeOpened() and
 * readOpened(), which use m_hCurrentFile without testing it.
 */
#include "UsbPrinterAccess.h"

#include "PrinterErrors.h"
#include "UsbPrinterListing.h"
#include "platform/LastError.h"
#include "platform/Platform.h"

namespace ps {

UsbPrinterAccess::UsbPrinterAccess(const Settings& settings, bool bRefresh) : m_settings(settings)
{
    // Without a refresh the lists start empty, and opening by number or by name fails until
    // something enumerates.
    if (bRefresh)
        enumerate();
}

// Defaulted here because the header only forward declares UsbDeviceFile, and unique_ptr needs the
// complete type to delete it.
UsbPrinterAccess::~UsbPrinterAccess() = default;

QString UsbPrinterAccess::DeviceIdField(const QString& deviceId, const QString& key)
{
    const qsizetype at = deviceId.indexOf(key + u':');
    if (at < 0)
        return {};
    const qsizetype from = at + key.size() + 1;
    // In "MFG:ACME;MDL:X1" the key MDL is found at 9, so the value starts at 13; no ";" follows,
    // and the length -1 takes the rest, "X1".
    const qsizetype end = deviceId.indexOf(u';', from);
    return deviceId.mid(from, end < 0 ? -1 : end - from);
}

void UsbPrinterAccess::enumerate()
{
    m_slFileNames.clear();
    m_slPort_FileName.clear();
    m_slPort_PrinterName_SN.clear();
    m_infos.clear();
    for (const UsbPrinterListing& printer : ListUsbPrinters(m_settings.serialFromFileName)) {
        Info& info = m_infos.emplace_back();
        info.FileName = printer.fileName;
        info.PortName = printer.portName;
        info.MFG = DeviceIdField(printer.deviceId, QStringLiteral("MFG"));
        info.MDL = DeviceIdField(printer.deviceId, QStringLiteral("MDL"));
        info.DES = DeviceIdField(printer.deviceId, QStringLiteral("DES"));
        // A device id without a DES field is described by maker and model instead.
        if (info.DES.isEmpty())
            info.DES = info.MFG.trimmed() + u' ' + info.MDL.trimmed();
        info.SN = printer.serial;

        m_slFileNames.append(info.FileName);
        m_slPort_FileName.append(info.PortName + u'=' + info.FileName);
        m_slPort_PrinterName_SN.append(
            QStringLiteral("%1:  %2%3   <%4>").arg(info.PortName, info.MFG, info.MDL, info.SN));
    }
}

void UsbPrinterAccess::GetActiveUSBPrinters(QStringList& PrinterInfos, bool Refresh)
{
    if (Refresh)
        enumerate();
    PrinterInfos = m_slPort_PrinterName_SN;
}

bool UsbPrinterAccess::openFile(const QString& fileName)
{
    // The device held before is dropped by this assignment even when the new open fails, which
    // leaves the object with none.
    m_hCurrentFile = Platform::usbDevices().open(fileName);
    return m_hCurrentFile != nullptr;
}

bool UsbPrinterAccess::OpenUSBPort(int32_t nPort)
{
    // A number out of range is refused before openFile(), so a device that is already open stays
    // open.
    if (nPort < 0 || nPort >= m_slFileNames.size())
        return false;
    return openFile(m_slFileNames[nPort]);
}

int32_t UsbPrinterAccess::portIndex(const QString& strUSBPort) const
{
    if (!strUSBPort.contains(u"USB"))
        return -1;
    for (qsizetype i = 0; i < m_slPort_FileName.size(); ++i) {
        const QString& line = m_slPort_FileName[i];
        // enumerate() puts an "=" in each line, so eq is not negative, as first() requires. Taking
        // the first one leaves any "=" in the file name alone.
        const qsizetype eq = line.indexOf(u'=');
        if (QStringView(line).first(eq).compare(strUSBPort, Qt::CaseInsensitive) == 0)
            return int32_t(i);
    }
    return -1;
}

bool UsbPrinterAccess::OpenUSBPort(const QString& strUSBPort)
{
    const int32_t index = portIndex(strUSBPort);
    return index >= 0 && openFile(m_slFileNames[index]);
}

void UsbPrinterAccess::CloseUSBPort()
{
    m_hCurrentFile.reset();
}

namespace {

QString notOpenText(const char* sourceName)
{
    return QStringLiteral("Assertion failed: the USB device is not open (%1)")
        .arg(QLatin1String(sourceName));
}

} // namespace

Result<int32_t> UsbPrinterAccess::Write(const char* pBuf, int32_t nBuf)
{
    if (!m_hCurrentFile)
        return fail(notOpenText(m_settings.sourceName));
    return writeOpened(pBuf, nBuf);
}

Status UsbPrinterAccess::Read(char* pBuf, int32_t& nBuf)
{
    if (!m_hCurrentFile)
        return fail(notOpenText(m_settings.sourceName));
    readOpened(pBuf, nBuf);
    return {};
}

int32_t UsbPrinterAccess::writeOpened(const char* pBuf, int32_t nBuf)
{
    int32_t total = 0;
    // Cleared up front so that an older error on this thread is not taken for this write's result.
    SetLastError(kErrorSuccess);
    // 10000 bytes go out as 4096, 4096 and 1808, with a pause before the second and the third
    // chunk.
    for (int32_t at = 0; at < nBuf; at += kWriteChunk) {
        if (at > 0)
            Platform::clock().sleepMs(m_settings.chunkPauseMs);
        const int32_t chunk = qMin(kWriteChunk, nBuf - at);
        uint32_t error = 0;
        const int32_t written =
            m_hCurrentFile->write(pBuf + at, chunk, m_settings.writeTimeoutMs, error);
        // Added before the error test, so the bytes of a chunk that failed part way still count; a
        // negative result adds nothing.
        total += qMax(0, written);
        if (error != 0) {
            SetLastError(error);
            break;
        }
    }
    return total;
}

void UsbPrinterAccess::readOpened(char* pBuf, int32_t& nBuf)
{
    uint32_t error = 0;
    // nBuf carries the buffer's capacity in and the number of bytes read out; a negative value is
    // taken as 0 in both directions.
    nBuf = qMax(0, m_hCurrentFile->read(pBuf, qMax(0, nBuf), m_settings.readTimeoutMs, error));
    SetLastError(error);
}

Status UsbPrinterAccess::openForOperation(int32_t nPort)
{
    if (!OpenUSBPort(nPort))
        return fail(printerNotFoundText());
    return {};
}

Result<int32_t> UsbPrinterAccess::WriteData(int32_t nPort, const char* pBuf, int32_t nBuf)
{
    if (nPort < 0)
        return 0;
    if (Status open = openForOperation(nPort); !open)
        return fail(open.error());
    const int32_t written = writeOpened(pBuf, nBuf);
    CloseUSBPort();
    return written;
}

Status UsbPrinterAccess::ReadData(int32_t nPort, char* pBuf, int32_t& nBuf)
{
    // This counts as success, but nBuf keeps the caller's value instead of a byte count.
    if (nPort < 0)
        return {};
    if (Status open = openForOperation(nPort); !open)
        return open;
    readOpened(pBuf, nBuf);
    CloseUSBPort();
    return {};
}

bool UsbPrinterAccess::GetPrinterStatusByte(int32_t nPort, uint8_t& byStatus) const
{
    if (nPort < 0 || nPort >= m_slFileNames.size())
        return false;
    // Asked by file name, so no device needs to be open. byStatus is written only when a status
    // came back.
    const auto status = Platform::usbDevices().lptStatus(m_slFileNames[nPort]);
    if (!status)
        return false;
    byStatus = *status;
    return true;
}

bool UsbPrinterAccess::GetPrinterStatusByte(const QString& strUSBPort, uint8_t& byStatus) const
{
    // An unknown name gives -1, which the overload by number refuses.
    return GetPrinterStatusByte(portIndex(strUSBPort), byStatus);
}

} // namespace ps
