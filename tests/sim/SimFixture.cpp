/*
 * Puts a simulated site behind the platform's spooler, vendor USB and USB device interfaces for
 * one test, then puts the former ones back. Tests pick a printer and scheme, run program code, and
 * read back what the simulated device received.
 */
#include "SimFixture.h"

#include "platform/IniFile.h"
#include "platform/Resources.h"

#include <QDir>
#include <QFile>

namespace ps::test {

// The clock member is declared before scopedClock, so it is set when scopedClock takes ownership;
// afterwards it is only a borrowed pointer.
SimFixture::SimFixture(const QByteArray& siteText, const QString& baseFolder)
    : clock(new VirtualClock), scopedClock(std::unique_ptr<Clock>(clock))
{
    const QString base = baseFolder.isEmpty() ? QDir::currentPath() : baseFolder;
    auto config = siteText.isEmpty() ? sim::demoSite() : *sim::parseSite(siteText, base);
    site = std::make_shared<sim::SimSite>(std::move(config));
    // Each setter hands back the part it replaces, kept for the destructor; the three simulated
    // parts share one site.
    m_oldSpooler = Platform::setSpooler(std::make_unique<sim::SimSpooler>(site));
    m_oldVendor = Platform::setVendorUsb(std::make_unique<sim::SimVendorUsb>(site));
    m_oldDevices = Platform::setUsbDevices(std::make_unique<sim::SimUsbDevices>(site));
    // The work folder is the user's own, as start-up makes it.
    EXPECT_TRUE(MakeWorkFolder());
    ResetRunState();
}

SimFixture::~SimFixture()
{
    // This body runs before members are destroyed, so the virtual clock is still installed here.
    Platform::setSpooler(std::move(m_oldSpooler));
    Platform::setVendorUsb(std::move(m_oldVendor));
    Platform::setUsbDevices(std::move(m_oldDevices));
    ResetRunState();
}

void SimFixture::usePrinter(const QString& printer, const QString& schemeResource)
{
    CurrentPrinter = printer;
    SchemeOptions = std::make_unique<TSchemeOptions2>();
    const IniFile scheme = IniFile::fromBytes(Resources::find(schemeResource).value_or(""));
    SchemeOptions->LoadDriverSettings(&scheme);
    (void)SchemeOptions->LoadSettings(&scheme);
}

QByteArray SimFixture::sentFrames(const QString& id) const
{
    QByteArray all;
    // Frames are joined in transcript order with no separator; other entry kinds are skipped.
    for (const auto& entry : site->device(id)->transcript())
        if (entry.kind == vprinter::TranscriptEntry::Frame)
            all += entry.bytes;
    return all;
}

QByteArray SimFixture::readFile(const QString& path) const
{
    QFile file(path);
    // A file that cannot be opened gives the same result as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace ps::test
