// USB printers of the kernel's printer class driver, on a fake sysfs and device tree whose
// device node is a local socket served by a virtual printer: enumeration, open, chunked writes,
// reads with time-outs and unplugging run through the real code; only the two control requests
// are the test's.
#include "comm/PortLists.h"
#include "platform/LastError.h"
#include "platform/Platform.h"
#include "platform/Spooler.h"
#include "platform/system/LinuxUsbDevices.h"
#include "platform/system/LinuxVendorUsb.h"
#include "sim/SiteConfig.h"
#include "vprinter/VirtualPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace ps {
namespace {

using namespace std::chrono;

// Three opening bytes, 05 03 for a read, a count of 3, the codes 10, 14 and 3F, then three closing
// bytes: 12 in all. The length passed here must follow any change to the code list, as must the
// count byte.
const QByteArray kGetValues("\x1B\x1D\x1E\x05\x03\x03\x10\x14\x3F\x1B\x1D\x1F", 12);

// Steady time, so a change of the system clock cannot disturb what the virtual printer does over
// time.
int64_t nowMs()
{
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A virtual printer behind a packet socket at `path`: each write of the program is one packet,
// so the pieces it was sent in can be seen.
class ServedPrinter {
public:
    // The socket is bound and listening before the constructor returns, so the program can connect
    // at once; a connection made before serve() first polls waits in the listen queue.
    ServedPrinter(const QString& path, vprinter::PrinterConfig config)
        : m_printer(std::move(config))
    {
        m_listener = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        // The address was zeroed above, so the path ends at its first zero byte although the whole
        // structure is passed as the length.
        EXPECT_EQ(::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::listen(m_listener, 4);
        // Started in the body, not in the initialiser list: serve() uses m_stop, m_lock and the
        // record fields, which are declared after m_thread and would not exist yet.
        m_thread = std::thread([this] { serve(); });
    }
    // The thread is joined before the listener is closed, so serve() never polls a descriptor that
    // has gone. The socket's file stays in the tree; a test that plays an unplugged printer has to
    // remove it itself.
    ~ServedPrinter()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    // A copy taken under the lock, because serve() may append while the test compares.
    std::vector<int> pieces()
    {
        std::lock_guard guard(m_lock);
        return m_pieces;
    }
    QByteArray received()
    {
        std::lock_guard guard(m_lock);
        return m_received;
    }

private:
    // One thread accepts, receives and answers. Entry 0 of fds is the listener and the entries
    // after it are connections; a closed one keeps its place with descriptor -1, which poll
    // ignores, so the indexes stay valid during the loop.
    void serve()
    {
        std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
        // A packet longer than this would be cut by recv, and the recorded size would then be
        // wrong. The pieces expected here are at most 4096 bytes.
        QByteArray buffer(65536, '\0');
        // The 5 ms limit on poll bounds how long the destructor waits and lets the printer be
        // asked for output even when nothing arrives.
        while (!m_stop) {
            ::poll(fds.data(), nfds_t(fds.size()), 5);
            if (fds[0].revents & POLLIN)
                fds.push_back({::accept(m_listener, nullptr, nullptr), POLLIN, 0});
            // A connection accepted in this round starts with revents 0, so its first packet is
            // received after the next poll.
            for (size_t i = 1; i < fds.size(); ++i) {
                if (fds[i].fd < 0)
                    continue;
                if (fds[i].revents & POLLIN) {
                    const ssize_t n = ::recv(fds[i].fd, buffer.data(), size_t(buffer.size()), 0);
                    // Zero means the program has closed its end.
                    if (n <= 0) {
                        ::close(fds[i].fd);
                        fds[i].fd = -1;
                        continue;
                    }
                    // Held to the end of this block, so pieces() and received() never see a packet
                    // counted but not yet stored.
                    std::lock_guard guard(m_lock);
                    m_pieces.push_back(int(n));
                    m_received.append(buffer.constData(), n);
                    m_printer.write(QByteArrayView(buffer.constData(), n), nowMs());
                }
                // Asked on each round, not just after input, so a reply the printer gives later
                // still goes out.
                const QByteArray reply = m_printer.read(65536, nowMs());
                // MSG_NOSIGNAL turns a send to a closed peer into an error; without it SIGPIPE
                // would end the whole test program.
                if (!reply.isEmpty())
                    ::send(fds[i].fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
            }
        }
        for (size_t i = 1; i < fds.size(); ++i)
            if (fds[i].fd >= 0)
                ::close(fds[i].fd);
    }

    // Touched by the serving thread alone once it runs, so it needs no lock of its own for reading
    // replies.
    vprinter::VirtualPrinter m_printer;
    int m_listener = -1;
    std::thread m_thread;
    // Set by the destructor's thread and read by the serving one, hence atomic.
    std::atomic<bool> m_stop{false};
    // Guards m_pieces and m_received.
    std::mutex m_lock;
    std::vector<int> m_pieces;
    QByteArray m_received;
};

class UsbFakeTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both roots are set before a test builds its USB objects, so that nothing looks at the
        // machine's own /sys and /dev.
        qputenv("PRINTER_SETTINGS_SYSFS_ROOT", m_dir.filePath(u"sys"_qs).toUtf8());
        qputenv("PRINTER_SETTINGS_DEV_ROOT", m_dir.filePath(u"dev"_qs).toUtf8());
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(u"dev/usb"_qs)));
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(u"sys/class/usbmisc"_qs)));
        // In minor order, not in the order they were plugged in.
        addPrinter(3, "VJ312C0004", "MFG:Veltrani;MDL:VJ-312;CLS:PRINTER;");
        addPrinter(0, "VD240A0001", "MFG:Veltrani;MDL:VD-240;CMD:ESC/P;CLS:PRINTER;");
        // Only lp0 gets a socket; lp3 is listed in sysfs without a device node. The folder dev/usb
        // must exist by now, because bind does not create it.
        m_served = std::make_unique<ServedPrinter>(m_dir.filePath(u"dev/usb/lp0"_qs),
                                                   sim::demoSite().devices.front().config);
    }
    void TearDown() override
    {
        // The server stops while the temporary folder still exists. A test that has already reset
        // it loses nothing by this second reset.
        m_served.reset();
        qunsetenv("PRINTER_SETTINGS_SYSFS_ROOT");
        qunsetenv("PRINTER_SETTINGS_DEV_ROOT");
    }

    void write(const QString& path, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Attributes in sysfs end with a newline; the tests expect the serial and the id without
        // it.
        file.write(text + '\n');
    }

    // The minor number sets every other number: minor 0 gives device 1-1, address 4 and entry lp0,
    // and minor 3 gives device 1-4, address 7 and entry lp3. The port name counts from one, so
    // those two become USB001 and USB004.
    void addPrinter(int minor, const QByteArray& serial, const QByteArray& deviceId)
    {
        const QString device = m_dir.filePath(u"sys/devices/usb1/1-%1"_qs.arg(minor + 1));
        const QString interface = device + u"/1-%1:1.0"_qs.arg(minor + 1);
        write(device + u"/serial"_qs, serial);
        write(device + u"/idVendor"_qs, "2e1a");
        write(device + u"/idProduct"_qs, "0240");
        write(device + u"/busnum"_qs, "1");
        write(device + u"/devnum"_qs, QByteArray::number(minor + 4));
        // The device id belongs to the interface, while serial and address belong to the device
        // folder above it, so a reader needs both levels.
        write(interface + u"/ieee1284_id"_qs, deviceId);
        write(interface + u"/bInterfaceNumber"_qs, "00");
        const QString entry = m_dir.filePath(u"sys/class/usbmisc/lp%1"_qs.arg(minor));
        ASSERT_TRUE(QDir().mkpath(entry));
        // The class entry leads to the interface through this link, and removing the entry later
        // leaves the device folder behind it in place.
        ASSERT_TRUE(QFile::link(interface, entry + u"/device"_qs));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ServedPrinter> m_served;
};

TEST_F(UsbFakeTreeTest, EnumerationGivesEachPrinterItsFileSerialPortAndId)
{
    LinuxVendorUsb usb;
    // The refresh builds the list that the index calls below look into.
    ASSERT_EQ(usb.USBPrintRefresh(), 2);
    const struct {
        const char* file;
        const char* serial;
        const char* port;
        const char* id;
    } expected[] = {
        {"/dev/usb/lp0", "VD240A0001", "USB001", "MFG:Veltrani;MDL:VD-240;CMD:ESC/P;CLS:PRINTER;"},
        {"/dev/usb/lp3", "VJ312C0004", "USB004", "MFG:Veltrani;MDL:VJ-312;CLS:PRINTER;"},
    };
    for (int i = 0; i < 2; ++i) {
        QByteArray file, serial, port, id;
        ASSERT_TRUE(usb.GetUSBPrintFileName(i, file));
        ASSERT_TRUE(usb.GetUSBPrintSN(i, serial));
        ASSERT_TRUE(usb.GetUSBHWID(i, port, id));
        // The reported name carries the fake root in front, so it can be opened as it stands.
        EXPECT_EQ(file, QFile::encodeName(m_dir.path()) + expected[i].file);
        EXPECT_EQ(serial, expected[i].serial);
        EXPECT_EQ(port, expected[i].port);
        EXPECT_EQ(id, expected[i].id);
    }
    QByteArray none;
    // The index just past the end and a negative one are both refused.
    EXPECT_FALSE(usb.GetUSBPrintFileName(2, none));
    EXPECT_FALSE(usb.GetUSBPrintSN(-1, none));
}

TEST_F(UsbFakeTreeTest, WritesGoOutInPiecesAndTheReplyIsRead)
{
    LinuxVendorUsb usb;
    ASSERT_EQ(usb.USBPrintRefresh(), 2);
    // Opening counts printers from 1, unlike the Get calls, which count from 0: number 1 is index
    // 0, lp0.
    const VendorUsb::Handle handle = usb.OpenPrinterUSBPort(1);
    ASSERT_NE(handle, VendorUsb::kInvalidHandle);

    // Nothing pending: the read times out after its time-out, not before and not much after.
    char reply[256];
    // Cleared first, so the time-out seen below must come from this read.
    SetLastError(0);
    auto start = steady_clock::now();
    EXPECT_EQ(usb.ReadPort(handle, reply, sizeof reply, 40), 0);
    const auto waited = duration_cast<milliseconds>(steady_clock::now() - start).count();
    EXPECT_EQ(GetLastError(), kErrorTimeout);
    // The lower bound leaves 5 ms of slack under the 40 asked for; the upper one only catches a
    // read that hangs.
    EXPECT_GE(waited, 35);
    EXPECT_LT(waited, 1000);

    // 10,000 bytes of print data: three pieces.
    const QByteArray job(10000, 'A');
    EXPECT_EQ(usb.WritePort(handle, job.constData(), int32_t(job.size()), 2000), 10000);
    // WritePort can return before the serving thread has taken the last packet, so the test waits
    // up to 200 times 5 ms, one second, for the count to be reached.
    for (int i = 0; i < 200 && m_served->received().size() < 10000; ++i)
        std::this_thread::sleep_for(milliseconds(5));
    // 4096 + 4096 + 1808 = 10,000; the last piece is the remainder and is not padded.
    EXPECT_EQ(m_served->pieces(), (std::vector<int>{4096, 4096, 1808}));

    // A get-values frame is answered with a whole frame.
    ASSERT_EQ(usb.WritePort(handle, kGetValues.constData(), int32_t(kGetValues.size()), 2000), 12);
    const int32_t count = usb.ReadPort(handle, reply, sizeof reply, 2000);
    EXPECT_EQ(GetLastError(), kErrorSuccess);
    // Must hold before the two comparisons below: they need three opening and three closing bytes
    // that do not overlap.
    ASSERT_GT(count, 6);
    EXPECT_EQ(QByteArray(reply, 3), QByteArray("\x1B\x1D\x1E"));
    EXPECT_EQ(QByteArray(reply + count - 3, 3), QByteArray("\x1B\x1D\x1F"));
    usb.CloseUSBPort(handle);

    // A closed handle is no handle.
    EXPECT_EQ(usb.WritePort(handle, "x", 1, 100), -2);
    // A read returns 0 both here and on a time-out, so the last error is what tells the two apart.
    EXPECT_EQ(usb.ReadPort(handle, reply, 1, 10), 0);
    EXPECT_EQ(GetLastError(), kErrorInvalidHandle);
}

TEST_F(UsbFakeTreeTest, APrinterUnpluggedAfterEnumerationCannotBeOpened)
{
    LinuxVendorUsb usb;
    ASSERT_EQ(usb.USBPrintRefresh(), 2);
    // lp3 has no device node: listed by sysfs, gone from /dev.
    EXPECT_EQ(usb.OpenPrinterUSBPort(2), VendorUsb::kInvalidHandle);
    // lp0 goes away between the enumeration and the open.
    m_served.reset();
    // Stopping the server left the socket's file behind, so it is removed here to make the node
    // disappear.
    ASSERT_TRUE(QFile::remove(m_dir.filePath(u"dev/usb/lp0"_qs)));
    ASSERT_TRUE(QDir(m_dir.filePath(u"sys/class/usbmisc/lp0"_qs)).removeRecursively());
    // No refresh has run since the removal, so number 1 still means lp0.
    EXPECT_EQ(usb.OpenPrinterUSBPort(1), VendorUsb::kInvalidHandle);
    EXPECT_EQ(usb.OpenPrinterUSBPort(0), VendorUsb::kInvalidHandle);
    // The user is told which device and why.
    EXPECT_EQ(usb.openFailure(1).toStdString(),
              "the printer's device file " + m_dir.filePath(u"dev/usb/lp0"_qs).toStdString() +
                  " is gone: the printer was unplugged or switched off.");
    EXPECT_EQ(usb.openFailure(0), u""_qs); // no such printer: nothing to say
    // After this refresh lp3 is the sole entry and moves up to number 1, which the calls below
    // rely on.
    EXPECT_EQ(usb.USBPrintRefresh(), 1);
    // A regular file in the device's place is not a device.
    write(m_dir.filePath(u"dev/usb/lp3"_qs), "not a device");
    EXPECT_EQ(usb.OpenPrinterUSBPort(1), VendorUsb::kInvalidHandle);
    EXPECT_TRUE(usb.openFailure(1).startsWith(u"the printer's device file "_qs +
                                              m_dir.filePath(u"dev/usb/lp3"_qs) +
                                              u" cannot be opened: "_qs))
        << usb.openFailure(1).toStdString();
    // No control object is needed, as nothing but open is called.
    LinuxUsbDevices devices(nullptr);
    EXPECT_EQ(devices.open(m_dir.filePath(u"dev/usb/lp3"_qs)), nullptr);
}

// The control requests, as the test answers them.
class FakeControl : public UsbControl {
public:
    std::optional<uint8_t> lptStatus(int fd) override
    {
        // Kept so the test can count the requests that were made.
        statusFds.push_back(fd);
        return uint8_t(0x18);
    }
    std::optional<QByteArray> vendorStatus(const SysfsUsbPrinter& printer, int maxBytes) override
    {
        asked.push_back(printer);
        // Nine bytes, one more than the test asks for: left() must drop the 0x99. The explicit
        // length is needed because the data begins with a zero byte.
        return QByteArray("\x00\x42\x10\x00\x00\x00\x00\x00\x99", 9).left(maxBytes);
    }
    std::vector<int> statusFds;
    std::vector<SysfsUsbPrinter> asked;
};

TEST_F(UsbFakeTreeTest, DeviceFilesReadAndWriteAndTheControlRequestsGoThroughTheSeam)
{
    // Shared, so the test can read the records while the devices object uses the same control.
    auto control = std::make_shared<FakeControl>();
    LinuxUsbDevices devices(control);
    const QString lp0 = m_dir.filePath(u"dev/usb/lp0"_qs);
    auto file = devices.open(lp0);
    ASSERT_NE(file, nullptr);
    // An arbitrary start value, so that success seen after the write was really stored by it.
    uint32_t error = 99;
    EXPECT_EQ(file->write(kGetValues.constData(), int32_t(kGetValues.size()), 1000, error), 12);
    EXPECT_EQ(error, kErrorSuccess);
    char reply[64];
    EXPECT_GT(file->read(reply, sizeof reply, 2000, error), 0);
    EXPECT_EQ(error, kErrorSuccess);
    // The read before took the whole reply, so this one finds nothing and runs into its 30 ms
    // limit.
    EXPECT_EQ(file->read(reply, sizeof reply, 30, error), 0);
    EXPECT_EQ(error, kErrorTimeout);

    EXPECT_EQ(devices.lptStatus(lp0), uint8_t(0x18));
    EXPECT_EQ(control->statusFds.size(), 1u);
    EXPECT_EQ(devices.vendorStatus(lp0, 8), QByteArray("\x00\x42\x10\x00\x00\x00\x00\x00", 8));
    ASSERT_EQ(control->asked.size(), 1u);
    EXPECT_EQ(control->asked[0].serial, u"VD240A0001"_qs);
    EXPECT_EQ(control->asked[0].busNumber, 1);
    // addPrinter wrote address 0 + 4 for minor 0, so the request carries what sysfs says of lp0.
    EXPECT_EQ(control->asked[0].deviceAddress, 4);
    // No such device: no request is made.
    EXPECT_EQ(devices.lptStatus(m_dir.filePath(u"dev/usb/lp7"_qs)), std::nullopt);
    EXPECT_EQ(devices.vendorStatus(m_dir.filePath(u"dev/usb/lp7"_qs), 8), std::nullopt);
    // Still the one request from before: the unknown path was turned away ahead of the control
    // call.
    EXPECT_EQ(control->asked.size(), 1u);
}

// A printer whose device id names its maker twice: the id is read from sysfs whole, and the
// port list built from it names the first maker.
TEST_F(UsbFakeTreeTest, ADeviceIdThatNamesItsMakerTwiceIsListedByTheFirst)
{
    const QString id = u"MFG:Veltrani;MDL:VD-260;MFG:Other;CLS:PRINTER;"_qs;
    // Minor 5 sorts after 0 and 3, which puts this printer at index 2 with port USB006.
    addPrinter(5, "VD260E0006", id.toLatin1());
    const std::vector<SysfsUsbPrinter> printers = EnumerateSysfsUsbPrinters();
    ASSERT_EQ(printers.size(), 3u);
    EXPECT_EQ(printers[2].portName, u"USB006"_qs);
    EXPECT_EQ(printers[2].deviceId, id);

    // The port list functions take no USB object; they use the one put in place here for the
    // length of the test.
    ScopedVendorUsb usb(std::make_unique<LinuxVendorUsb>());
    QStringList display;
    QStringList files;
    EXPECT_EQ(AppendUSBPrinters(display, files, u" - "_qs), 3);
    EXPECT_EQ(display, QStringList({u"VeltraniVD-240 - USB001"_qs, u"VeltraniVJ-312 - USB004"_qs,
                                    u"VeltraniVD-260 - USB006"_qs}));
    // Both lists run in step: entry 2 of files belongs to entry 2 of display, and GetUSBPortIndex
    // gives the same zero-based place.
    EXPECT_EQ(files.value(2), m_dir.filePath(u"dev/usb/lp5"_qs));
    EXPECT_EQ(GetUSBPortIndex(u"USB006"_qs), 2);
}

} // namespace
} // namespace ps
