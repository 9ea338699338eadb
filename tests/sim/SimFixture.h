#pragma once

#include "sim/SimSite.h"
#include "scheme/ProcessValues.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace ps::test {

// A simulated site on virtual time, with the program's process values set for one of its
// printers and its scheme loaded.
class SimFixture : public testing::Test {
protected:
    // The site's relative paths are taken from baseFolder (empty: the working folder).
    explicit SimFixture(const QByteArray& siteText = {}, const QString& baseFolder = {});

    // Makes `printer` the current printer and loads its scheme.
    void usePrinter(const QString& printer, const QString& schemeResource);
    vprinter::VirtualPrinter& device(const QString& id) { return *site->device(id); }
    QByteArray sentFrames(const QString& id) const;
    QByteArray readFile(const QString& path) const;

    TestPlatform platform;
    VirtualClock* clock;
    ScopedClock scopedClock;
    std::shared_ptr<sim::SimSite> site;

private:
    std::unique_ptr<Spooler> m_oldSpooler;
    std::unique_ptr<VendorUsb> m_oldVendor;
    std::unique_ptr<UsbPrintDevices> m_oldDevices;

protected:
    ~SimFixture() override;
};

} // namespace ps::test
