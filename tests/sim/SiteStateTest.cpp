// What the virtual printers of a site keep from one run to the next.

#include "sim/SiteState.h"
#include "sim/SimSite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace ps {
namespace {

// Puts the frame start 1B 1D 1E and end 1B 1D 1F around a command given as hex: "0501" becomes 1B
// 1D 1E 05 01 1B 1D 1F.
QByteArray frame(const char* hex)
{
    return QByteArray::fromHex("1B1D1E" + QByteArray(hex) + "1B1D1F");
}

// 2025-08-01 09:05:03 as the printer counts it.
constexpr int64_t kSetClock = 1754039103;

// Each test starts a site with run(), changes it through framed commands, destroys it and starts
// another on the same state file. The virtual clock belongs to the fixture and so carries on from
// one run to the next.
class SiteStateTest : public testing::Test {
protected:
    // A run of the demo site that keeps its state in our folder.
    std::unique_ptr<sim::SimSite> run(bool fresh = false)
    {
        sim::SiteConfig config = sim::demoSite();
        config.stateFile = stateFile;
        // The state file records this name; the "another site's file" case below depends on
        // finding Site=demo in it.
        config.stateSite = QStringLiteral("demo");
        config.freshState = fresh;
        return std::make_unique<sim::SimSite>(std::move(config));
    }
    // A failed ASSERT here leaves only this helper; the calling test carries on.
    void send(sim::SimSite& site, const QString& id, const char* hex)
    {
        ASSERT_GT(site.write(site.device(id), frame(hex)), 0) << hex;
    }
    // Sets the first setting of the dot-matrix printer to one more than its factory value;
    // returns its code and the value set.
    std::pair<uint8_t, int32_t> setAValue(sim::SimSite& site)
    {
        const auto& settings = site.device(u"vd240"_qs)->config().settings;
        uint8_t code = 0;
        // Takes the lowest matching code, so the choice does not depend on the order of the
        // container. Values stay below 100 so that one more still fits in a byte. Code 0 stands
        // for "none found yet".
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            if (it->width == 1 && it->value >= 0 && it->value < 100 && (!code || it.key() < code))
                code = it.key();
        EXPECT_NE(code, 0) << "the demo printer has one-byte settings";
        const int32_t value = settings[code].value + 1;
        // The set command is 05 04, the code and the new value: code 3 with factory value 7 would
        // give 05 04 03 08. It is sent between 0501 and 0502.
        const QByteArray set = QByteArray::fromHex("0504") + char(code) + char(value);
        send(site, u"vd240"_qs, "0501");
        site.write(site.device(u"vd240"_qs), frame(set.toHex().constData()));
        send(site, u"vd240"_qs, "0502");
        return {code, value};
    }

    test::TestPlatform platform;
    // Owned by scopedClock; this plain pointer is kept so that tests can advance the time.
    VirtualClock* clock = new VirtualClock;
    ScopedClock scopedClock{std::unique_ptr<Clock>(clock)};
    QTemporaryDir dir;
    // Must be declared after dir, which its initialiser uses. The folders below dir do not exist
    // yet, so the run has to create them.
    QString stateFile = dir.filePath(u"state/printer-settings/demo.ini"_qs);
};

TEST_F(SiteStateTest, WhatTheUserChangedIsThereAtTheNextRun)
{
    uint8_t code = 0;
    int32_t value = 0;
    vprinter::InkjetState ink;
    {
        // The block destroys the first site before the second one reads the file.
        auto first = run();
        std::tie(code, value) = setAValue(*first);
        ASSERT_EQ(first->device(u"vd240"_qs)->settingValue(code), value);
        // The ink-jet printer: a clock set and restarted into, a nozzle check page counted,
        // an alignment saved.
        send(*first, u"vj310"_qs, "1035043F838C68");
        send(*first, u"vj310"_qs, "1101");
        send(*first, u"vj310"_qs, "1009");
        send(*first, u"vj310"_qs, "100000");
        send(*first, u"vj310"_qs, "110201017E");
        send(*first, u"vj310"_qs, "100001");
        // A copy, because the printer it comes from is gone when the second run is compared with
        // it.
        ink = first->device(u"vj310"_qs)->inkjet();
        ASSERT_EQ(ink.alignment.value(0x01), 0x7E);
    }
    // Nothing but the state file may be left in the folder, such as a temporary file from saving.
    EXPECT_EQ(QFileInfo(stateFile).absoluteDir().entryList(QDir::Files),
              QStringList{u"demo.ini"_qs});
    // The folder is open to its owner alone. Qt reports the current user's rights beside the
    // owner's, so both sets are needed for the comparison to match.
    EXPECT_EQ(QFile::permissions(QFileInfo(stateFile).absolutePath()),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                  QFile::WriteUser | QFile::ExeUser);

    clock->advanceMs(60'000);
    auto second = run();
    EXPECT_EQ(second->device(u"vd240"_qs)->settingValue(code), value);
    const vprinter::VirtualPrinter& inkjet = *second->device(u"vj310"_qs);
    EXPECT_EQ(inkjet.inkjet().counters, ink.counters);
    EXPECT_EQ(inkjet.inkjet().alignment, ink.alignment);
    // The clock went on while the program was not running.
    const int64_t now = clock->monotonicMs();
    // The clock command carried 3F 83 8C 68, low byte first: 0x688C833F is 1754039103, or
    // kSetClock. The 60 seconds advanced between the runs must be added to it, give or take two.
    EXPECT_NEAR(double(inkjet.clockSecs(now)), double(kSetClock + 60), 2.0);
    // A printer nobody touched keeps its factory values.
    const auto& factory = sim::demoSite();
    for (const auto& device : factory.devices) {
        if (device.id != u"vd240m"_qs)
            continue;
        for (auto it = device.config.settings.cbegin(); it != device.config.settings.cend(); ++it)
            EXPECT_EQ(second->device(device.id)->settingValue(it.key()), it->value);
    }
}

TEST_F(SiteStateTest, FactoryValuesWhenTheStateCannotBeUsed)
{
    // Each case spoils a good state file in its own way, or leaves it alone and asks for a fresh
    // start. The next run must come up with factory values every time.
    const struct {
        const char* name;
        std::function<void(const QString& file)> spoil;
        bool fresh;
    } cases[] = {
        {"a fresh start", [](const QString&) {}, true},
        {"a damaged file",
         [](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // The length is given because the text contains a null byte, where a plain C string
             // would end.
             f.write(QByteArray("\xFF\xFE[\x00\xD8"
                                "Device.vd240]\nSetting.",
                                26) +
                     QByteArray(5000, '\x01'));
         },
         false},
        {"a cut-off file",
         [](const QString& file) {
             QFile f(file);
             // ReadWrite keeps the contents, so the resize really halves them; WriteOnly alone
             // would empty the file first.
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.resize(f.size() / 2);
         },
         false},
        {"a value out of range",
         [](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadOnly));
             QByteArray text = f.readAll();
             f.close();
             // Puts 9999 straight after the dot, so what follows is no longer a one-byte setting
             // code.
             text.replace("Setting.", "Setting.9999");
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(text);
         },
         false},
        {"another site's file",
         [](const QString& file) {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadOnly));
             QByteArray text = f.readAll();
             f.close();
             text.replace("Site=demo", "Site=/elsewhere/site.ini");
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(text);
         },
         false},
        {"a folder in its place",
         [](const QString& file) {
             // With a folder under the file's name, the state can be neither read nor written
             // there.
             ASSERT_TRUE(QFile::remove(file));
             ASSERT_TRUE(QDir().mkdir(file));
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears whatever the case before left, be it a file or a folder. A kept value would
        // otherwise be loaded, and setAValue would count up from that instead of the factory
        // value.
        QFile::remove(stateFile);
        QDir(stateFile).removeRecursively();
        uint8_t code = 0;
        int32_t value = 0;
        {
            auto first = run();
            std::tie(code, value) = setAValue(*first);
        }
        // Without a file written by the first run there would be nothing to spoil, and the case
        // would prove nothing.
        ASSERT_TRUE(QFileInfo(stateFile).isFile());
        c.spoil(stateFile);
        auto next = run(c.fresh);
        // setAValue stored the factory value plus one, so value - 1 is the factory value.
        EXPECT_EQ(next->device(u"vd240"_qs)->settingValue(code), value - 1);
        if (c.fresh) {
            EXPECT_FALSE(QFile::exists(stateFile)) << "a fresh start removes the old state";
        }
    }
}

TEST(SiteStateFile, OnePerSiteFileInTheUsersStateFolder)
{
    QTemporaryDir dir;
    const QByteArray old = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", dir.path().toUtf8());
    const QString folder = dir.path() + u"/printer-settings/"_qs;
    EXPECT_EQ(sim::siteStateFolder(), folder);
    EXPECT_EQ(sim::siteStateFile({}), folder + u"demo.ini"_qs);
    const QString site = sim::siteStateFile(dir.filePath(u"a.ini"_qs));
    EXPECT_TRUE(site.startsWith(folder + u"site-"_qs)) << site.toStdString();
    // "site-" is 5 characters, the part that tells site files apart 16, and ".ini" 4: 25 in all.
    EXPECT_EQ(QFileInfo(site).fileName().size(), 5 + 16 + 4);
    EXPECT_NE(site, sim::siteStateFile(dir.filePath(u"b.ini"_qs)));
    // The same file named relative to the working folder.
    const QString cwd = QDir::currentPath();
    // The working folder belongs to the whole process, so it is put back right after the check.
    QDir::setCurrent(dir.path());
    EXPECT_EQ(sim::siteStateFile(u"a.ini"_qs), site);
    QDir::setCurrent(cwd);
    // Without the variable: the home folder's state folder.
    qunsetenv("XDG_STATE_HOME");
    EXPECT_EQ(sim::siteStateFolder(), QDir::homePath() + u"/.local/state/printer-settings/"_qs);
    // The variable is shared by all tests in the process. The checks above are all EXPECT, so a
    // failed one still gets here.
    qputenv("XDG_STATE_HOME", old);
}

} // namespace
} // namespace ps
