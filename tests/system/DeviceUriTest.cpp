#include "platform/system/DeviceUri.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

using Kind = DeviceTarget::Kind;

std::vector<SysfsUsbPrinter> attached()
{
    SysfsUsbPrinter first;
    first.minor = 0;
    first.deviceFile = QStringLiteral("/dev/usb/lp0");
    first.portName = QStringLiteral("USB001");
    first.serial = QStringLiteral("VD240A0001");
    first.deviceId = QStringLiteral("MFG:Veltrani;MDL:VD-240;CLS:PRINTER;");
    SysfsUsbPrinter second;
    second.minor = 3;
    second.deviceFile = QStringLiteral("/dev/usb/lp3");
    second.portName = QStringLiteral("USB004");
    second.serial = QStringLiteral("VJ312C0004");
    second.deviceId = QStringLiteral("MANUFACTURER:Veltrani;MODEL:VJ-312;");
    return {first, second};
}

TEST(DeviceUriTest, EachKindOfDeviceGetsItsPortName)
{
    const struct {
        const char* uri;
        Kind kind;
        const char* portName;
        const char* deviceFile;
    } cases[] = {
        {"usb://Veltrani/VD-240?serial=VD240A0001", Kind::Usb, "USB001", "/dev/usb/lp0"},
        {"usb://Veltrani/VJ-312?serial=VJ312C0004&interface=0", Kind::Usb, "USB004",
         "/dev/usb/lp3"},
        // Without a serial number the device id's maker and model decide.
        {"usb://Veltrani/VJ-312", Kind::Usb, "USB004", "/dev/usb/lp3"},
        {"usb://Veltrani/VD-240%20Plus?serial=NOTHERE", Kind::Usb, "USB", ""},
        {"socket://192.168.1.20:9100", Kind::Tcp, "ZIZED_192.168.1.20:9100", ""},
        {"socket://printer.local", Kind::Tcp, "ZIZED_printer.local:9100", ""},
        {"socket://127.0.0.1:6001?waiteof=false", Kind::Tcp, "ZIZED_127.0.0.1:6001", ""},
        {"socket://[::1]:9100", Kind::Tcp, "ZIZED_[::1]:9100", ""},
        {"parallel:/dev/lp0", Kind::Parallel, "LPT1", "/dev/lp0"},
        {"parallel:/dev/lp2", Kind::Parallel, "LPT3", "/dev/lp2"},
        // Credentials, hosts and paths of other devices never reach the port name.
        {"ipp://user:secret@host/printers/x", Kind::Other, "ipp", ""},
        {"ippusb://Veltrani/VJ-312", Kind::Other, "other", ""},
        {"parallel:/dev/../etc/passwd", Kind::Other, "parallel", ""},
        {"", Kind::Other, "", ""},
    };
    for (const auto& c : cases) {
        const DeviceTarget target = TargetOfDeviceUri(QString::fromUtf8(c.uri), attached());
        EXPECT_EQ(target.kind, c.kind) << c.uri;
        EXPECT_EQ(target.portName.toStdString(), c.portName) << c.uri;
        EXPECT_EQ(target.deviceFile.toStdString(), c.deviceFile) << c.uri;
    }
    const DeviceTarget tcp = TargetOfDeviceUri(u"socket://10.0.0.7:6100"_qs, {});
    EXPECT_EQ(tcp.host, u"10.0.0.7"_qs);
    EXPECT_EQ(tcp.port, 6100);
}

// A device id that names its maker or model twice, also once by the long key name: a URI
// without a serial number matches the first entry of each, never a later one.
TEST(DeviceUriTest, AMakerNamedTwiceMatchesByItsFirstEntry)
{
    const auto printer = [](int minor, const char* deviceId) {
        SysfsUsbPrinter p;
        p.minor = minor;
        p.deviceFile = QStringLiteral("/dev/usb/lp%1").arg(minor);
        p.portName = UsbPortNameOfMinor(minor);
        p.deviceId = QString::fromLatin1(deviceId);
        return p;
    };
    const std::vector<SysfsUsbPrinter> usb = {
        printer(0, "MFG:Veltrani;MDL:VD-240;MFG:Other;MDL:VX-9;"),
        printer(1, "MFG:Other;MDL:VD-240;"),
        printer(2, "MANUFACTURER:Veltrani;MODEL:VJ-312;MFG:Other;MDL:VX-1;"),
    };
    const struct {
        const char* uri;
        const char* portName; // "USB" and no device file: no printer matches
        const char* deviceFile;
    } cases[] = {
        {"usb://Veltrani/VD-240", "USB001", "/dev/usb/lp0"},
        {"usb://Other/VD-240", "USB002", "/dev/usb/lp1"},
        {"usb://Veltrani/VX-9", "USB", ""},
        {"usb://Other/VX-9", "USB", ""},
        {"usb://Veltrani/VJ-312", "USB003", "/dev/usb/lp2"},
        {"usb://Other/VX-1", "USB", ""},
    };
    for (const auto& c : cases) {
        const DeviceTarget target = TargetOfDeviceUri(QString::fromUtf8(c.uri), usb);
        EXPECT_EQ(target.kind, Kind::Usb) << c.uri;
        EXPECT_EQ(target.portName.toStdString(), c.portName) << c.uri;
        EXPECT_EQ(target.deviceFile.toStdString(), c.deviceFile) << c.uri;
    }
}

} // namespace
} // namespace ps
