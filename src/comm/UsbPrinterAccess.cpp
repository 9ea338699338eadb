#include "UsbPrinterAccess.h"

#include "Vtpcomm.h"
#include "platform/LastError.h"
#include "platform/Platform.h"

#include <QByteArray>

namespace ps {

UsbPrinterAccess::UsbPrinterAccess(const Settings& settings, bool bRefresh) : m_settings(settings)
{
    if (bRefresh)
        enumerate();
}

UsbPrinterAccess::~UsbPrinterAccess() = default;

QString UsbPrinterAccess::DeviceIdField(const QString& deviceId, const QString& key)
{
    const qsizetype at = deviceId.indexOf(key + u':');
    if (at < 0)
        return {};
    const qsizetype from = at + key.size() + 1;
    const qsizetype end = deviceId.indexOf(u';', from);
    return deviceId.mid(from, end < 0 ? -1 : end - from);
}

QString UsbPrinterAccess::SerialFromFileName(const QString& fileName)
{
    const qsizetype first = fileName.indexOf(u'#', 9);
    if (first < 0)
        return {};
    const qsizetype second = fileName.indexOf(u'#', first + 3);
    if (second < 0)
        return {};
    return fileName.mid(first + 1, second - first - 1);
}

void UsbPrinterAccess::enumerate()
{
    m_slFileNames.clear();
    m_slPort_FileName.clear();
    m_slPort_PrinterName_SN.clear();
    const int32_t count = qMax(0, VTPCOMM::USBPrintRefresh());
    m_infos.assign(size_t(count), Info{});
    for (int32_t i = 0; i < count; ++i) {
        char fileName[VTPCOMM::kTextBufferSize] = {};
        char serial[VTPCOMM::kTextBufferSize] = {};
        char port[VTPCOMM::kTextBufferSize] = {};
        char deviceId[VTPCOMM::kTextBufferSize] = {};
        int32_t length = VTPCOMM::kTextBufferSize;
        VTPCOMM::GetUSBPrintFileName(i, fileName, &length);
        if (!m_settings.serialFromFileName) {
            length = VTPCOMM::kTextBufferSize;
            VTPCOMM::GetUSBPrintSN(i, serial, &length);
        }
        VTPCOMM::GetUSBHWID(i, port, VTPCOMM::kTextBufferSize, deviceId, VTPCOMM::kTextBufferSize);

        Info& info = m_infos[size_t(i)];
        info.FileName = QString::fromLocal8Bit(fileName);
        info.PortName = QString::fromLocal8Bit(port);
        const QString id = QString::fromLocal8Bit(deviceId);
        info.MFG = DeviceIdField(id, QStringLiteral("MFG"));
        info.MDL = DeviceIdField(id, QStringLiteral("MDL"));
        info.DES = DeviceIdField(id, QStringLiteral("DES"));
        if (info.DES.isEmpty())
            info.DES = info.MFG.trimmed() + u' ' + info.MDL.trimmed();
        info.SN = m_settings.serialFromFileName ? SerialFromFileName(info.FileName)
                                                : QString::fromLocal8Bit(serial);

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
    m_hCurrentFile = Platform::usbDevices().open(fileName);
    return m_hCurrentFile != nullptr;
}

bool UsbPrinterAccess::OpenUSBPort(int32_t nPort)
{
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

void UsbPrinterAccess::assertOpen() const
{
    if (!m_hCurrentFile)
        throw PrinterError(QStringLiteral("Assertion failed: the USB device is not open (%1)")
                               .arg(QLatin1String(m_settings.sourceName)));
}

int32_t UsbPrinterAccess::Write(const char* pBuf, int32_t nBuf)
{
    assertOpen();
    int32_t total = 0;
    SetLastError(kErrorSuccess);
    for (int32_t at = 0; at < nBuf; at += kWriteChunk) {
        if (at > 0)
            Platform::clock().sleepMs(m_settings.chunkPauseMs);
        const int32_t chunk = qMin(kWriteChunk, nBuf - at);
        uint32_t error = 0;
        const int32_t written =
            m_hCurrentFile->write(pBuf + at, chunk, m_settings.writeTimeoutMs, error);
        total += qMax(0, written);
        if (error != 0) {
            SetLastError(error);
            break;
        }
    }
    return total;
}

void UsbPrinterAccess::Read(char* pBuf, int32_t& nBuf)
{
    assertOpen();
    uint32_t error = 0;
    nBuf = qMax(0, m_hCurrentFile->read(pBuf, qMax(0, nBuf), m_settings.readTimeoutMs, error));
    SetLastError(error);
}

void UsbPrinterAccess::openOrThrow(int32_t nPort)
{
    if (!OpenUSBPort(nPort))
        throw PrinterError(printerNotFoundText());
}

int32_t UsbPrinterAccess::WriteData(int32_t nPort, const char* pBuf, int32_t nBuf)
{
    if (nPort < 0)
        return 0;
    openOrThrow(nPort);
    const int32_t written = Write(pBuf, nBuf);
    CloseUSBPort();
    return written;
}

void UsbPrinterAccess::ReadData(int32_t nPort, char* pBuf, int32_t& nBuf)
{
    if (nPort < 0)
        return;
    openOrThrow(nPort);
    Read(pBuf, nBuf);
    CloseUSBPort();
}

bool UsbPrinterAccess::GetPrinterStatusByte(int32_t nPort, uint8_t& byStatus) const
{
    if (nPort < 0 || nPort >= m_slFileNames.size())
        return false;
    const auto status = Platform::usbDevices().lptStatus(m_slFileNames[nPort]);
    if (!status)
        return false;
    byStatus = *status;
    return true;
}

bool UsbPrinterAccess::GetPrinterStatusByte(const QString& strUSBPort, uint8_t& byStatus) const
{
    return GetPrinterStatusByte(portIndex(strUSBPort), byStatus);
}

} // namespace ps
