#include "PrinterDataStore.h"

#include "../OwnFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ps {

namespace {

// A few values of a few dozen bytes: anything far larger is not a file of ours.
constexpr qint64 kMaxFileBytes = 256 * 1024;
constexpr int kMaxValues = 256;

// One line per value: the name and the text, each percent-encoded, so no text can make a line
// or a key of its own.
QByteArray encode(const QString& text)
{
    return text.toUtf8().toPercentEncoding();
}

} // namespace

PrinterDataStore::PrinterDataStore(QString folder)
    : m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder))
{
}

QString PrinterDataStore::defaultFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/printer-settings/printer-data");
}

QString PrinterDataStore::fileOf(const QString& queue) const
{
    // Queue names are compared without regard to case; the file name is the encoded lower-case
    // name, never a path.
    return m_folder + u'/' + QString::fromLatin1(encode(queue.toLower())) +
           QStringLiteral(".values");
}

QMap<QString, QString> PrinterDataStore::values(const QString& queue) const
{
    QMap<QString, QString> values;
    // Read only from a folder of the user's alone, as the values are written.
    if (!CheckOwnFolder(m_folder))
        return values;
    const auto bytes = ReadRegularFile(fileOf(queue), kMaxFileBytes, false);
    if (!bytes)
        return values;
    for (const QByteArray& line : bytes->split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0 || values.size() >= kMaxValues)
            continue;
        values.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(line.left(equals))),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(equals + 1))));
    }
    return values;
}

Status PrinterDataStore::setValue(const QString& queue, const QString& name, const QString& text)
{
    if (name.isEmpty())
        return fail(QStringLiteral("a printer data value needs a name"));
    const auto folder = OwnFolder(m_folder);
    if (!folder)
        return fail(folder.error());
    QMap<QString, QString> all = values(queue);
    if (!all.contains(name) && all.size() >= kMaxValues)
        return fail(QStringLiteral("too many printer data values"));
    all.insert(name, text);
    QByteArray bytes;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        bytes += encode(it.key()) + '=' + encode(it.value()) + '\n';
    return WriteFileAtomically(fileOf(queue), bytes);
}

} // namespace ps
