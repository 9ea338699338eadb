// What a run sets up once and keeps: the driver channel's section on both of its sides.

#include "SimFixture.h"
#include "comm/DriverChannel.h"
#include "comm/UsbExchange.h"
#include "platform/DriverSection.h"
#include "platform/LastError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace ps {
namespace {

// The POSIX sections, with every call counted.
class CountingSections : public PosixSharedSections {
public:
    std::unique_ptr<SharedSection> createOrOpen(const QString& name, size_t size) override
    {
        ++creates;
        return PosixSharedSections::createOrOpen(name, size);
    }
    std::unique_ptr<SharedSection> open(const QString& name, size_t size) override
    {
        ++opens;
        return PosixSharedSections::open(name, size);
    }
    void remove(const QString& name) override
    {
        ++removes;
        PosixSharedSections::remove(name);
    }
    int creates = 0;
    int opens = 0;
    int removes = 0;
};

class CountingSessionSystem : public test::FixedLanguageSystem {
public:
    CountingSessionSystem() : FixedLanguageSystem(0x0409) {}
    uint32_t sessionId() const override
    {
        ++reads;
        return FixedLanguageSystem::sessionId();
    }
    mutable int reads = 0;
};

using ScopedSections = ScopedPart<SharedSections, &Platform::setSharedSections>;

class RunSessionTest : public test::SimFixture {
protected:
    // One item read through the driver; the reply's first bytes.
    QByteArray exchange(const QString& printer)
    {
        const QByteArray request("\x1B\x1D\x1E\x05\x03\x01\x10\x1B\x1D\x1F", 10);
        char reply[64] = {};
        int32_t length = 64;
        if (!DriverWriteAndRead(printer, request, length, reply, 64) || length < 8)
            return {};
        return QByteArray(reply, 8);
    }
    bool sectionExists() const
    {
        struct stat info {};
        return ::stat(shmPath().constData(), &info) == 0;
    }
    QByteArray shmPath() const
    {
        // The test system's session is the process's own.
        const auto session = uint32_t(QCoreApplication::applicationPid());
        return "/dev/shm" + PosixSharedSections::objectName(DriverSection::name(session));
    }

    CountingSessionSystem* system = new CountingSessionSystem;
    ScopedSystem scopedSystem{std::unique_ptr<SystemServices>(system)};
    CountingSections* sections = new CountingSections;
    ScopedSections scopedSections{std::unique_ptr<SharedSections>(sections)};
    const QByteArray itemReply{"\x1B\x1D\x1E\x05\x03\x01\x10\x01", 8};
};

TEST_F(RunSessionTest, TheSectionIsMadeOnceAndRemovedWhenTheRunEnds)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(exchange(u"Demo Network Printer"_qs), itemReply) << i;
    EXPECT_EQ(system->reads, 1) << "the session id is read once";
    EXPECT_EQ(sections->creates, 1) << "the program's side maps the section once";
    EXPECT_EQ(sections->opens, 1) << "the driver's side keeps its mapping too";
    EXPECT_EQ(sections->removes, 0);
    // The section is the user's alone while it lives.
    struct stat info {};
    ASSERT_EQ(::stat(shmPath().constData(), &info), 0) << shmPath().constData();
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    Platform::endRun();
    EXPECT_EQ(sections->removes, 1);
    EXPECT_FALSE(sectionExists());
}

TEST_F(RunSessionTest, TheDriverFollowsASectionMadeAnew)
{
    // The driver side still maps the first run's section when the next run makes a new one
    // under the same name: the exchange must go through the new one.
    auto spooler = std::make_unique<sim::SimSpooler>(site);
    ScopedSpooler scopedSpooler(std::move(spooler));
    ASSERT_EQ(exchange(u"Demo Network Printer"_qs), itemReply);
    Platform::setSharedSections(std::make_unique<CountingSections>()); // ends the section
    sections = nullptr;
    EXPECT_FALSE(sectionExists());
    for (const char16_t* printer : {u"Demo Network Printer", u"Demo Printer"})
        EXPECT_EQ(exchange(QString::fromUtf16(printer)), itemReply);
}

// The simulated vendor library, noting the thread each port is opened on.
class ThreadNotingUsb : public sim::SimVendorUsb {
public:
    using SimVendorUsb::SimVendorUsb;
    Handle OpenPrinterUSBPort(int32_t number) override
    {
        threads.insert(std::this_thread::get_id());
        return SimVendorUsb::OpenPrinterUSBPort(number);
    }
    std::set<std::thread::id> threads;
};

// Four item reads over USB, each checked.
void readItemsOverUsb(const QByteArray& itemReply)
{
    for (int i = 0; i < 4; ++i) {
        UsbExchangeRequest request;
        request.usbPrinter = 0;
        request.commandHex = u"1B 1D 1E 05 03 01 10 1B 1D 1F"_qs;
        request.timeoutMs = 1000;
        request.readLength = 64;
        request.replyCapacity = 64;
        const Result<QByteArray> reply = ExchangeOverUsb(std::move(request));
        ASSERT_TRUE(reply) << i;
        EXPECT_EQ(reply->left(8), itemReply) << i;
    }
}

TEST_F(RunSessionTest, OneThreadServesTheRunsExchanges)
{
    auto* usb = new ThreadNotingUsb(site);
    ScopedVendorUsb scopedUsb{std::unique_ptr<VendorUsb>(usb)};
    readItemsOverUsb(itemReply);
    ASSERT_EQ(usb->threads.size(), 1u);
    EXPECT_NE(*usb->threads.begin(), std::this_thread::get_id());
    EXPECT_EQ(Platform::exchangeWorker().threadsStarted(), 1);

    // The run's end stops it; the next run has a thread of its own.
    Platform::endRun();
    EXPECT_EQ(Platform::exchangeWorker().threadsStarted(), 0);
}

// A run without windows does its exchanges on its own thread and starts none; the thread's
// last error is the one it had before. The next run serves them on a thread again.
TEST_F(RunSessionTest, ARunWithoutWindowsExchangesOnItsOwnThread)
{
    auto* usb = new ThreadNotingUsb(site);
    ScopedVendorUsb scopedUsb{std::unique_ptr<VendorUsb>(usb)};
    Platform::setExchangesOnCallersThread();
    SetLastError(kErrorInvalidHandle);
    readItemsOverUsb(itemReply);
    EXPECT_EQ(GetLastError(), kErrorInvalidHandle);
    EXPECT_EQ(usb->threads, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(Platform::exchangeWorker().threadsStarted(), 0);

    // The run's end put the vendor library back to none.
    Platform::endRun();
    ScopedVendorUsb nextRunsUsb{std::unique_ptr<VendorUsb>(usb = new ThreadNotingUsb(site))};
    readItemsOverUsb(itemReply);
    EXPECT_EQ(Platform::exchangeWorker().threadsStarted(), 1);
    ASSERT_EQ(usb->threads.size(), 1u);
    EXPECT_NE(*usb->threads.begin(), std::this_thread::get_id());
}

// Sites of the demo printers whose driver folder and state file are in a folder of the test's.
class SiteRunTest : public testing::Test {
protected:
    sim::SiteConfig config() const
    {
        sim::SiteConfig site = sim::demoSite();
        site.driverDirectory = dir.filePath(u"drivers"_qs);
        site.stateFile = stateFile;
        site.stateSite = u"demo"_qs;
        return site;
    }
    static QByteArray frame(const char* hex)
    {
        return QByteArray::fromHex("1B1D1E" + QByteArray(hex) + "1B1D1F");
    }

    test::TestPlatform platform;
    VirtualClock* clock = new VirtualClock;
    ScopedClock scopedClock{std::unique_ptr<Clock>(clock)};
    QTemporaryDir dir;
    QString stateFile = dir.filePath(u"state/demo.ini"_qs);
};

TEST_F(SiteRunTest, OnlyThePrinterTheRunSpeaksToIsBuilt)
{
    auto site = std::make_shared<sim::SimSite>(config());
    sim::installSimulatedPlatform(site);
    EXPECT_EQ(site->builtDevices(), 0);
    // Listing the USB printers reads the site, not the printers.
    EXPECT_GT(Platform::vendorUsb().USBPrintRefresh(), 1);
    QByteArray serial;
    EXPECT_TRUE(Platform::vendorUsb().GetUSBPrintSN(1, serial));
    EXPECT_EQ(site->builtDevices(), 0);

    char reply[64];
    int32_t length = 64;
    ASSERT_TRUE(
        DriverWriteAndRead(u"Demo Network Printer"_qs, frame("05030110"), length, reply, 64));
    EXPECT_EQ(QByteArray(reply, 8), QByteArray("\x1B\x1D\x1E\x05\x03\x01\x10\x01", 8));
    length = 64;
    ASSERT_TRUE(
        DriverWriteAndRead(u"Demo Network Printer"_qs, frame("05030110"), length, reply, 64));
    EXPECT_EQ(site->builtDevices(), 1);
    Platform::endRun();
}

TEST_F(SiteRunTest, SchemesAlreadyInPlaceAreNotWrittenAgain)
{
    const QList<sim::SitePrinter> printers = config().printers;
    QSet<QString> distinct; // printers of one model share a scheme file
    for (const sim::SitePrinter& printer : printers)
        if (!printer.scheme.isEmpty())
            distinct.insert(QFileInfo(printer.scheme).fileName());
    const auto schemes = int(distinct.size());
    ASSERT_GT(schemes, 1);
    QString installed;
    {
        const sim::SimSite first(config());
        EXPECT_EQ(first.schemeWrites(), schemes);
        installed = first.config().printers.front().dependentFiles.value(0);
    }
    {
        const sim::SimSite second(config());
        EXPECT_EQ(second.schemeWrites(), 0);
        EXPECT_EQ(second.config().printers.front().dependentFiles.value(0), installed);
    }
    // A scheme that is not what the site installs is put right.
    QFile file(installed);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray original = file.readAll();
    file.seek(0);
    file.write("[Damaged");
    file.close();
    const sim::SimSite third(config());
    EXPECT_EQ(third.schemeWrites(), 1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), original);
}

TEST_F(SiteRunTest, TheStateIsWrittenOnceWhenTheRunEnds)
{
    auto site = std::make_shared<sim::SimSite>(config());
    sim::installSimulatedPlatform(site);
    vprinter::VirtualPrinter* printer = site->device(u"vj310"_qs);
    // The clock set and restarted into, a nozzle check page counted, an alignment saved.
    for (const char* hex : {"1035043F838C68", "1101", "1009", "100000", "110201017E", "100001"})
        ASSERT_GT(site->write(printer, frame(hex)), 0) << hex;
    EXPECT_FALSE(QFile::exists(stateFile)) << "nothing is written while the run goes on";
    EXPECT_EQ(site->stateWrites(), 0);
    const vprinter::InkjetState ink = printer->inkjet();
    ASSERT_EQ(ink.alignment.value(0x01), 0x7E);

    // Whatever path the program ends by, it ends the run: the state is written then.
    std::weak_ptr<sim::SimSite> watch = site;
    site.reset();
    Platform::endRun();
    EXPECT_TRUE(watch.expired());
    ASSERT_TRUE(QFile::exists(stateFile));
    EXPECT_EQ(QDir(QFileInfo(stateFile).absolutePath()).entryList(QDir::Files),
              QStringList{u"demo.ini"_qs})
        << "no temporary file is left beside it";

    const sim::SimSite next(config());
    auto& again = const_cast<sim::SimSite&>(next);
    EXPECT_EQ(again.device(u"vj310"_qs)->inkjet().alignment, ink.alignment);
    EXPECT_EQ(again.device(u"vj310"_qs)->inkjet().counters, ink.counters);
}

TEST_F(SiteRunTest, APrinterKeepsItsPackedMenuBesideTheState)
{
    {
        sim::SimSite site(config());
        ASSERT_GT(site.write(site.device(u"vd240m"_qs), frame("0603")), 0);
    }
    QFile kept(dir.filePath(u"state/demo.vd240m.menu"_qs));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().startsWith("PACKED MENU 1\n"));
}

TEST_F(SiteRunTest, ARunThatChangesNothingWritesNothing)
{
    {
        sim::SimSite site(config());
        ASSERT_GT(site.write(site.device(u"vd240"_qs), frame("05030110")), 0);
        EXPECT_EQ(site.builtDevices(), 1);
    }
    EXPECT_FALSE(QFile::exists(stateFile));
}

} // namespace
} // namespace ps
