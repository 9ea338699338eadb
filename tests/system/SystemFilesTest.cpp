// The files of the system platform: where a queue's scheme is found, and the printer data
// values kept per queue.
#include "platform/system/PrinterDataStore.h"
#include "platform/system/SchemeLookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ps {
namespace {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(SchemeLookupTest, ThePrintersFileComesFirstThenTheDriverRoot)
{
    QTemporaryDir dir;
    const ScopedEnv config("XDG_CONFIG_HOME", dir.filePath(u"config"_qs).toUtf8());
    const ScopedEnv root("PRINTER_SETTINGS_DRIVER_ROOT", dir.filePath(u"drivers"_qs).toUtf8());
    writeFile(dir.filePath(u"config/printer-settings/printers.ini"_qs),
              "[Office]\nScheme=/schemes/Office_Settings.Dat\n"
              "[Local]\nScheme=local/VD-240_Settings.Dat\n");
    const QString drivers = dir.filePath(u"drivers"_qs);
    const struct {
        const char* queue;
        const char* makeAndModel;
        QString scheme;
    } cases[] = {
        {"Office", "Veltrani VD-240", u"/schemes/Office_Settings.Dat"_qs},
        // Queue names are compared without regard to case; a relative path is the file's.
        {"LOCAL", "", dir.filePath(u"config/printer-settings/local/VD-240_Settings.Dat"_qs)},
        {"Other", "Veltrani VD-240", drivers + u"/VD-240/VD-240_Settings.Dat"_qs},
        {"Other", "VJ-310", drivers + u"/VJ-310/VJ-310_Settings.Dat"_qs},
        {"Other", "Veltrani VD 240", drivers + u"/VD 240/VD 240_Settings.Dat"_qs},
        // A model that would leave the driver root names no file.
        {"Other", "Veltrani ../../etc", QString()},
        {"Other", "Veltrani ..", QString()},
        {"Other", "", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SchemeFileOfQueue(QString::fromUtf8(c.queue), QString::fromUtf8(c.makeAndModel))
                      .toStdString(),
                  c.scheme.toStdString())
            << c.queue << " / " << c.makeAndModel;
}

TEST(PrinterDataStoreTest, ValuesPersistPerQueueInAFileOfTheirOwn)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"state/printer-data"_qs);
    PrinterDataStore store(folder);
    ASSERT_TRUE(store.setValue(u"Office/1"_qs, u"TimeData"_qs, u"2017/08/09 10:10:33 0"_qs));
    // A text that looks like more lines or keys stays one value.
    ASSERT_TRUE(store.setValue(u"Office/1"_qs, u"Note"_qs, u"a=b\n[x]\nTimeData=0"_qs));
    ASSERT_TRUE(store.setValue(u"Other"_qs, u"TimeData"_qs, u"2026/12/01 09:00:00 4"_qs));

    PrinterDataStore again(folder);
    const auto values = again.values(u"OFFICE/1"_qs);
    EXPECT_EQ(values.size(), 2);
    EXPECT_EQ(values.value(u"TimeData"_qs), u"2017/08/09 10:10:33 0"_qs);
    EXPECT_EQ(values.value(u"Note"_qs), u"a=b\n[x]\nTimeData=0"_qs);
    EXPECT_EQ(again.values(u"Other"_qs).value(u"TimeData"_qs), u"2026/12/01 09:00:00 4"_qs);

    // One file per queue, named without folders; nothing else left beside them.
    EXPECT_EQ(store.fileOf(u"Office/1"_qs), folder + u"/office%2F1.values"_qs);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{u"office%2F1.values"_qs, u"other.values"_qs}));
    QFile file(store.fileOf(u"Office/1"_qs));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "Note=a%3Db%0A%5Bx%5D%0ATimeData%3D0\n"
                              "TimeData=2017%2F08%2F09%2010%3A10%3A33%200\n");
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST(PrinterDataStoreTest, AFileThatIsNotOursIsNotRead)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"data"_qs);
    PrinterDataStore store(folder);
    ASSERT_TRUE(store.setValue(u"Q"_qs, u"TimeData"_qs, u"x"_qs));
    // Far too large: not a file the program wrote.
    writeFile(store.fileOf(u"Big"_qs), QByteArray(1024 * 1024, 'a') + "=b\n");
    EXPECT_TRUE(store.values(u"Big"_qs).isEmpty());
    // A link in a value file's place is not followed.
    ASSERT_TRUE(QFile::link(store.fileOf(u"Q"_qs), store.fileOf(u"Linked"_qs)));
    EXPECT_TRUE(store.values(u"Linked"_qs).isEmpty());
    // A folder open to others keeps nothing and gives nothing: another user could have put
    // the values there.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                      QFile::ReadOther | QFile::ExeOther);
    EXPECT_FALSE(store.setValue(u"Q"_qs, u"TimeData"_qs, u"y"_qs));
    EXPECT_TRUE(store.values(u"Q"_qs).isEmpty());
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(store.values(u"Q"_qs).value(u"TimeData"_qs), u"x"_qs);
}

} // namespace
} // namespace ps
