// The ink-jet alignment, vertical value and page counters a site file gives a printer.

#include "sim/SiteConfig.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

// The keys are appended after the last line of the [Device.d] section, so they belong to that
// device; empty keys leave a device with only its port and model code.
Result<sim::SiteConfig> site(const QByteArray& keys)
{
    return sim::parseSite("[Device.d]\nPort=USB001\nModelCode=3C10\n" + keys, {});
}

TEST(InkAdjustSite, KeysSetTheValuesOverTheModelsOwn)
{
    const auto config = site("Alignment.01=-3\nAlignment.0x05=0xFA\nAlignmentOther=7\n"
                             "Vertical=-150\nCounter.05=4294967295\nCounter.02=0\n");
    ASSERT_TRUE(config) << config.error().toStdString();
    const auto& ink = config->devices[0].config.inkjet;
    ASSERT_TRUE(ink);
    // A negative value is kept as its byte: -3 becomes 256 - 3 = 253, which is 0xFD.
    EXPECT_EQ(ink->alignment.value(0x01), 0xFD);
    EXPECT_EQ(ink->alignment.value(0x05), 0xFA);
    EXPECT_EQ(ink->alignment.value(0x00), 0x00); // the model's own
    EXPECT_EQ(ink->alignmentOther, 7);
    EXPECT_EQ(ink->vertical, -150);
    // 4294967295 is the largest 32-bit value, so a counter has to be parsed as unsigned.
    EXPECT_EQ(ink->counters.value(0x05), 0xFFFFFFFFu);
    EXPECT_EQ(ink->counters.value(0x02), 0u);
    EXPECT_EQ(ink->dryTime, 100); // untouched

    // Without the keys the printer starts from its model's values.
    EXPECT_FALSE(site({})->devices[0].config.inkjet);
}

TEST(InkAdjustSite, AValueOutOfRangeIsRefusedWithTheKeyNamed)
{
    // Several values lie one step outside their range: 256 and 4294967296 just above 8 and 32
    // bits, -129 just below a signed byte.
    const struct {
        const char* keys;
        const char* says;
    } cases[] = {
        {"Alignment.01=256\n", "Alignment.01"},
        {"Alignment.300=1\n", "Alignment.300"},
        {"Alignment.01=x\n", "Alignment.01"},
        {"AlignmentOther=-129\n", "AlignmentOther"},
        {"Vertical=40000\n", "Vertical"},
        {"Counter.05=-1\n", "Counter.05"},
        {"Counter.05=4294967296\n", "Counter.05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const auto refused = site(c.keys);
        // The error is read only after a refusal; a value wrongly accepted leaves it empty, and
        // the name check fails too.
        const QString error = refused ? QString() : refused.error();
        EXPECT_FALSE(refused);
        EXPECT_TRUE(error.contains(QLatin1String(c.says))) << error.toStdString();
    }
}

} // namespace
} // namespace ps
