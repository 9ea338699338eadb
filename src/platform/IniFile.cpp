#include "IniFile.h"

#include "IntText.h"

#include <QFile>
#include <QStringDecoder>

namespace ps {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView trimBlanks(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

QString fold(QStringView s)
{
    return s.toString().toLower();
}

QString decode(QByteArrayView bytes)
{
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) {
        QByteArrayView body = bytes.sliced(2);
        // A truncated file may end in half a character; that byte is dropped.
        body = body.first(body.size() & ~qsizetype(1));
        return QString(reinterpret_cast<const QChar*>(body.data()), body.size() / 2);
    }
    if (bytes.size() >= 3 && uchar(bytes[0]) == 0xEF && uchar(bytes[1]) == 0xBB &&
        uchar(bytes[2]) == 0xBF)
        bytes = bytes.sliced(3);
    return QString::fromUtf8(bytes);
}

QStringView unquote(QStringView v)
{
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.sliced(1, v.size() - 2);
    return v;
}

} // namespace

IniFile IniFile::fromBytes(QByteArrayView bytes)
{
    IniFile ini;
    const QString text = decode(bytes);
    ini.parse(text);
    return ini;
}

std::optional<IniFile> IniFile::fromFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    if (file.size() > kMaxFileBytes) {
        if (error)
            *error = QStringLiteral("the file is larger than %1 bytes").arg(kMaxFileBytes);
        return std::nullopt;
    }
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes) {
        if (error)
            *error = QStringLiteral("the file is larger than %1 bytes").arg(kMaxFileBytes);
        return std::nullopt;
    }
    return fromBytes(bytes);
}

void IniFile::parse(QStringView text)
{
    // No current section before the first one and inside a repeated one.
    constexpr qsizetype kNone = -1;
    qsizetype current = kNone;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = trimBlanks(text.sliced(pos, end - pos));
        // CR LF, LF and a lone CR each end a line.
        pos = (end + 1 < n && text[end] == u'\r' && text[end + 1] == u'\n') ? end + 2 : end + 1;

        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[') {
            const qsizetype close = line.lastIndexOf(u']');
            if (close < 0)
                continue;
            const QStringView name = trimBlanks(line.sliced(1, close - 1));
            const QString key = fold(name);
            if (m_sectionIndex.contains(key)) {
                current = kNone;
                continue;
            }
            current = static_cast<qsizetype>(m_sections.size());
            m_sectionIndex.insert(key, current);
            m_sections.push_back(Section{name.toString(), {}});
            continue;
        }
        if (current == kNone)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QStringView key = trimBlanks(line.first(eq));
        if (key.isEmpty())
            continue;
        const QString foldedKey = fold(key);
        QHash<QString, QString>& values = m_sections[size_t(current)].values;
        if (values.contains(foldedKey))
            continue;
        QStringView value = unquote(trimBlanks(line.sliced(eq + 1)));
        if (value.size() > kMaxValueLength)
            value = value.first(kMaxValueLength);
        values.insert(foldedKey, value.toString());
    }
}

const IniFile::Section* IniFile::findSection(QStringView section) const
{
    const auto it = m_sectionIndex.constFind(fold(section));
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[size_t(*it)];
}

bool IniFile::hasSection(QStringView section) const
{
    return findSection(section) != nullptr;
}

std::optional<QString> IniFile::value(QStringView section, QStringView key) const
{
    const Section* s = findSection(section);
    if (!s)
        return std::nullopt;
    const auto it = s->values.constFind(fold(key));
    if (it == s->values.cend())
        return std::nullopt;
    return *it;
}

QString IniFile::readString(QStringView section, QStringView key, const QString& fallback) const
{
    return value(section, key).value_or(fallback);
}

int32_t IniFile::readInteger(QStringView section, QStringView key, int32_t fallback) const
{
    const auto v = value(section, key);
    if (!v)
        return fallback;
    return parseIntText(*v, HexPrefixes::DollarOr0xEitherCase).value_or(fallback);
}

bool IniFile::readBool(QStringView section, QStringView key, bool fallback) const
{
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(m_sections.size()));
    for (const Section& s : m_sections)
        names.append(s.name);
    return names;
}

} // namespace ps
