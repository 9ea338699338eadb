#include "ProfileWriter.h"

#include "IniFile.h"
#include "OwnFiles.h"
#include "TextCodec.h"

#include <QFileInfo>

namespace ps {

namespace {

QString decodeText(const QByteArray& bytes, bool* utf16)
{
    *utf16 = bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE;
    if (*utf16) {
        const qsizetype units = (bytes.size() - 2) / 2;
        return QString(reinterpret_cast<const QChar*>(bytes.constData() + 2), units);
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return QString::fromUtf8(bytes);
}

QByteArray encodeText(const QString& text, bool utf16)
{
    if (!utf16)
        return text.toUtf8();
    return QByteArray("\xFF\xFE", 2) + toUtf16LE(text);
}

// The section a line opens, or a null string.
QString sectionOf(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return {};
    const qsizetype close = t.lastIndexOf(u']');
    return close < 0 ? QString() : t.mid(1, close - 1).trimmed();
}

QString keyOf(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

// A value as one line: a line break or other control character (a model name from a printer
// may hold any) would end the line and could add keys or sections; each becomes a blank.
QString oneLine(QString value)
{
    for (QChar& c : value) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029)
            c = u' ';
    }
    return value;
}

// Sets key=value in the first section of that name, adding what is missing.
void setEntry(QStringList& lines, const QString& section, const QString& key, const QString& value)
{
    const QString entry = key + u'=' + oneLine(value);
    qsizetype sectionStart = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (sectionOf(lines[i]).compare(section, Qt::CaseInsensitive) == 0) {
            sectionStart = i;
            break;
        }
    }
    if (sectionStart < 0) {
        lines << (u'[' + section + u']') << entry;
        return;
    }
    qsizetype insertAt = sectionStart + 1;
    for (qsizetype i = sectionStart + 1; i < lines.size() && sectionOf(lines[i]).isNull(); ++i) {
        if (!lines[i].trimmed().startsWith(u';') &&
            keyOf(lines[i]).compare(key, Qt::CaseInsensitive) == 0) {
            lines[i] = entry;
            return;
        }
        if (!lines[i].trimmed().isEmpty())
            insertAt = i + 1;
    }
    lines.insert(insertAt, entry);
}

} // namespace

bool WriteProfileString(const QString& path, const QString& section, const QString& key,
                        const QString& value)
{
    return WriteProfileStrings(path, section, {{key, value}});
}

bool ReplaceFileContents(const QString& path, const QByteArray& bytes)
{
    return bool(WriteFileAtomically(path, bytes));
}

bool WriteProfileStrings(const QString& path, const QString& section,
                         const QList<std::pair<QString, QString>>& keyValues)
{
    QByteArray bytes;
    // The file itself, never what a link in its place points to.
    const QFileInfo existing(path);
    if (existing.exists() || existing.isSymLink()) {
        auto read = ReadRegularFile(path, IniFile::kMaxFileBytes, false);
        if (!read)
            return false;
        bytes = std::move(*read);
    }
    bool utf16 = false;
    QString text = decodeText(bytes, &utf16);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    for (const auto& [key, value] : keyValues)
        setEntry(lines, section, key, value);
    const QByteArray updated =
        encodeText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), utf16);
    // A file that already says it all is left as it is: replacing it costs a rename, which
    // the file system may make wait for the new file's data to reach the disk.
    if (updated == bytes)
        return true;
    return ReplaceFileContents(path, updated);
}

} // namespace ps
