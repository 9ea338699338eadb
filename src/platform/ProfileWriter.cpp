#include "ProfileWriter.h"

#include "IniFile.h"

#include <QFile>
#include <QSaveFile>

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
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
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

} // namespace

bool WriteProfileString(const QString& path, const QString& section, const QString& key,
                        const QString& value)
{
    QByteArray bytes;
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly) || existing.size() > IniFile::kMaxFileBytes)
            return false;
        bytes = existing.readAll();
    }
    bool utf16 = false;
    QString text = decodeText(bytes, &utf16);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    const QString entry = key + u'=' + value;
    qsizetype sectionStart = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (sectionOf(lines[i]).compare(section, Qt::CaseInsensitive) == 0) {
            sectionStart = i;
            break;
        }
    }
    if (sectionStart < 0) {
        lines << (u'[' + section + u']') << entry;
    } else {
        qsizetype insertAt = sectionStart + 1;
        bool replaced = false;
        for (qsizetype i = sectionStart + 1; i < lines.size() && sectionOf(lines[i]).isNull(); ++i) {
            if (!lines[i].trimmed().startsWith(u';') &&
                keyOf(lines[i]).compare(key, Qt::CaseInsensitive) == 0) {
                lines[i] = entry;
                replaced = true;
                break;
            }
            if (!lines[i].trimmed().isEmpty())
                insertAt = i + 1;
        }
        if (!replaced)
            lines.insert(insertAt, entry);
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(encodeText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), utf16));
    return file.commit();
}

} // namespace ps
