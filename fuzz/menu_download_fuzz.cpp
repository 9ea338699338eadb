// Any bytes as the printer's answers to a menu download: the model query reply, the menu
// read reply and the second read, split where the first bytes say.
#include "FuzzSupport.h"
#include "platform/IniFile.h"
#include "platform/LastError.h"
#include "platform/NoPrinters.h"
#include "scheme/ProcessValues.h"

#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>

namespace {

// Knows one printer, on the same port name that AnsweringUsb reports, so that the two describe one
// device.
class OnePrinterSpooler : public ps::NoSpooler {
public:
    bool canOpen(const QString& p) const override { return p == u"Fuzz"; }
    std::optional<ps::PrinterInfo> printerInfo(const QString& p) const override
    {
        if (p != u"Fuzz")
            return std::nullopt;
        return ps::PrinterInfo{QStringLiteral("USB001"), QStringLiteral("Veltrani Fuzz"), 0};
    }
};

// Plays the printer's side from a queue: each read takes one answer, whatever was written before
// it.
class AnsweringUsb : public ps::NoVendorUsb {
public:
    std::deque<QByteArray> answers;
    int32_t USBPrintRefresh() override { return 1; }
    bool GetUSBHWID(int32_t i, QByteArray& port, QByteArray& id) override
    {
        port = "USB001";
        id = "MFG:V;MDL:F;";
        // Only index 0 is a device, though port and id are filled in for any index. Opening counts
        // from 1 instead.
        return i == 0;
    }
    Handle OpenPrinterUSBPort(int32_t n) override { return n == 1 ? 1 : kInvalidHandle; }
    int32_t WritePort(Handle, const char*, int32_t length, int32_t) override { return length; }
    int32_t ReadPort(Handle, char* buffer, int32_t maxCount, int32_t) override
    {
        // An empty queue acts as a silent printer: no bytes and a timeout error.
        if (answers.empty()) {
            ps::SetLastError(ps::kErrorTimeout);
            return 0;
        }
        const QByteArray a = answers.front();
        answers.pop_front();
        // An answer longer than the buffer is cut, and its rest is lost because the whole answer
        // has already left the queue.
        const int32_t n = qMin<int32_t>(maxCount, int32_t(a.size()));
        std::memcpy(buffer, a.constData(), size_t(n));
        // Clears a timeout left by an earlier read, so an empty answer gives 0 bytes without an
        // error.
        ps::SetLastError(0);
        return n;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace ps;
    fuzz::installSilentUi();
    // The platform is set up on the first input only. It owns the USB object, and the raw pointer,
    // taken before the move, lets later inputs refill the queue.
    static AnsweringUsb* usb = [] {
        Platform::setClock(std::make_unique<VirtualClock>());
        Platform::setSpooler(std::make_unique<OnePrinterSpooler>());
        auto vendor = std::make_unique<AnsweringUsb>();
        AnsweringUsb* raw = vendor.get();
        Platform::setVendorUsb(std::move(vendor));
        CurrentPrinter = QStringLiteral("Fuzz");
        return raw;
    }();
    if (size < 4)
        return 0;
    const QByteArray all(reinterpret_cast<const char*>(data + 4), qsizetype(size - 4));
    // Both lengths are little-endian and capped at what is left; the second counts in fours. With
    // the bytes 05 00 03 00 and 20 bytes after them, the answers are 5, 12 and 3 bytes long.
    const qsizetype a = qMin<qsizetype>(all.size(), (data[0] | data[1] << 8));
    const qsizetype b = qMin<qsizetype>(all.size() - a, (data[2] | data[3] << 8) * 4);
    // Replaces the whole queue, so answers the previous input left unread cannot leak into this
    // one.
    usb->answers = {all.left(a), all.mid(a, b), all.mid(a + b)};

    TSchemeOptions2 scheme;
    const IniFile ini = IniFile::fromBytes("[GlobalSettings]\nClearBeforeReadMenu=0\n");
    scheme.LoadDriverSettings(&ini);
    // A failed download is a normal outcome; only one that succeeds with a menu file above the
    // limit is reported, as a crash.
    if (scheme.GetPrinterMenuResources() && QFile(MenuFilePath()).size() > TSchemeOptions2::kMaxMenuBytes)
        __builtin_trap();
    return 0;
}
