#include "comm/UsbPrinterListing.h"
#include "FakeUsb.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

// A library that names the port of its second printer but cannot give that printer's
// hardware id as a whole.
class HalfAnsweringVendorUsb : public test::FakeVendorUsb {
public:
    using FakeVendorUsb::FakeVendorUsb;
    bool GetUSBHWID(int32_t i, QByteArray& port, QByteArray& id) override
    {
        FakeVendorUsb::GetUSBHWID(i, port, id);
        return i != 1;
    }
};

TEST(ListUsbPrinters, ReadsTheLibraryTextsOnceAfterARefresh)
{
    test::TestPlatform platform;
    const QByteArray longId = "MDL:" + QByteArray(1100, 'x');
    auto* vendor = new HalfAnsweringVendorUsb(QList<test::FakeUsbPrinter>{
        {QByteArray("0123456789#SER1#{g}\0tail", 24), "SN-A", "USB001", longId},
        {"0123456789#SER2#{g}", "SN-B", "USB002", "MFG:Veltrani;"}});
    ScopedVendorUsb scoped{std::unique_ptr<VendorUsb>(vendor)};

    const std::vector<UsbPrinterListing> fromLibrary = ListUsbPrinters(false);
    EXPECT_EQ(vendor->refreshes, 1);
    EXPECT_EQ(vendor->serialCalls, 2);
    ASSERT_EQ(fromLibrary.size(), 2u);
    // A text ends at its first NUL and keeps at most 1023 bytes.
    EXPECT_EQ(fromLibrary[0].fileName, u"0123456789#SER1#{g}"_qs);
    EXPECT_EQ(fromLibrary[0].serial, u"SN-A"_qs);
    EXPECT_EQ(fromLibrary[0].portName, u"USB001"_qs);
    EXPECT_EQ(fromLibrary[0].deviceId, QString::fromLatin1(longId.left(1023)));
    // What the library does not give is empty, even when it filled in a part.
    EXPECT_EQ(fromLibrary[1].serial, u"SN-B"_qs);
    EXPECT_TRUE(fromLibrary[1].portName.isEmpty());
    EXPECT_TRUE(fromLibrary[1].deviceId.isEmpty());

    // Serials from the file names: the library is not asked for them.
    const std::vector<UsbPrinterListing> fromFiles = ListUsbPrinters(true);
    EXPECT_EQ(vendor->refreshes, 2);
    EXPECT_EQ(vendor->serialCalls, 2);
    ASSERT_EQ(fromFiles.size(), 2u);
    EXPECT_EQ(fromFiles[0].serial, u"SER1"_qs);
    EXPECT_EQ(fromFiles[1].serial, u"SER2"_qs);
}

} // namespace
} // namespace ps
