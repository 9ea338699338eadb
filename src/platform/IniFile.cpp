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

// Names are compared without regard to case, one UTF-16 unit at a time.
char16_t foldUnit(char16_t u)
{
    if (u < 0x80)
        return (u >= 'A' && u <= 'Z') ? char16_t(u + 32) : u;
    return QChar(u).toCaseFolded().unicode();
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

size_t qHash(NoCaseName name, size_t seed) noexcept
{
    // Letters of either case hash alike: ASCII letters by their lower-case bit, other
    // characters by their case folding.
    size_t h = seed ^ size_t(name.text.size());
    for (QChar c : name.text) {
        const char16_t u = c.unicode();
        h = h * 31 + (u < 0x80 ? (u | 0x20u) : foldUnit(u));
    }
    return h;
}

bool operator==(NoCaseName x, NoCaseName y) noexcept
{
    const QStringView a = x.text;
    const QStringView b = y.text;
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && foldUnit(a[i].unicode()) != foldUnit(b[i].unicode()))
            return false;
    return true;
}

IniFile IniFile::fromBytes(QByteArrayView bytes)
{
    IniFile ini;
    ini.m_text = decode(bytes);
    ini.parse();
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
    // Read what the file holds, and never more than the limit (a file may grow meanwhile).
    const QByteArray bytes = file.read(qMin(file.size(), kMaxFileBytes) + 1);
    if (bytes.size() > kMaxFileBytes) {
        if (error)
            *error = QStringLiteral("the file is larger than %1 bytes").arg(kMaxFileBytes);
        return std::nullopt;
    }
    return fromBytes(bytes);
}

void IniFile::parse()
{
    const QStringView text = m_text;
    // No current section before the first one and inside a repeated one.
    constexpr qsizetype kNone = -1;
    qsizetype current = kNone;
    // A section's entries are gathered first and stored last to first, each over the one
    // after it, so that the first entry of a key counts with one lookup per entry.
    std::vector<std::pair<QStringView, QStringView>> entries;
    auto store = [&] {
        if (current != kNone) {
            IniValues& values = m_sections[size_t(current)].values;
            values.reserve(qsizetype(entries.size()));
            for (auto it = entries.rbegin(); it != entries.rend(); ++it)
                values.insert(NoCaseName{it->first}, it->second);
        }
        entries.clear();
    };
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
            store();
            if (m_sectionIndex.contains(NoCaseName{name})) {
                current = kNone;
                continue;
            }
            current = static_cast<qsizetype>(m_sections.size());
            m_sectionIndex.insert(NoCaseName{name}, m_sections.size());
            m_sections.push_back(Section{name, {}});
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
        QStringView value = unquote(trimBlanks(line.sliced(eq + 1)));
        if (value.size() > kMaxValueLength)
            value = value.first(kMaxValueLength);
        entries.emplace_back(key, value);
    }
    store();
}

const IniFile::Section* IniFile::findSection(QStringView section) const
{
    const auto it = m_sectionIndex.constFind(NoCaseName{section});
    return it == m_sectionIndex.cend() ? nullptr : &m_sections[*it];
}

IniSection IniFile::section(QStringView name) const
{
    const Section* s = findSection(name);
    return IniSection(s ? &s->values : nullptr);
}

bool IniFile::hasSection(QStringView section) const
{
    return findSection(section) != nullptr;
}

std::optional<QString> IniFile::value(QStringView section, QStringView key) const
{
    return this->section(section).value(key);
}

QString IniFile::readString(QStringView section, QStringView key, const QString& fallback) const
{
    return this->section(section).readString(key, fallback);
}

int32_t IniFile::readInteger(QStringView section, QStringView key, int32_t fallback) const
{
    return this->section(section).readInteger(key, fallback);
}

bool IniFile::readBool(QStringView section, QStringView key, bool fallback) const
{
    return this->section(section).readBool(key, fallback);
}

std::optional<QStringView> IniSection::view(QStringView key) const
{
    if (!m_values)
        return std::nullopt;
    const auto it = m_values->constFind(NoCaseName{key});
    if (it == m_values->cend())
        return std::nullopt;
    return *it;
}

std::optional<QString> IniSection::value(QStringView key) const
{
    const auto v = view(key);
    return v ? std::optional<QString>(v->toString()) : std::nullopt;
}

QStringList IniSection::keys() const
{
    QStringList names;
    if (m_values)
        for (auto it = m_values->cbegin(); it != m_values->cend(); ++it)
            names.append(it.key().text.toString());
    return names;
}

QString IniSection::readString(QStringView key, const QString& fallback) const
{
    return value(key).value_or(fallback);
}

int32_t IniSection::readInteger(QStringView key, int32_t fallback) const
{
    const auto v = view(key);
    if (!v)
        return fallback;
    return parseIntText(*v, HexPrefixes::DollarOr0xEitherCase).value_or(fallback);
}

bool IniSection::readBool(QStringView key, bool fallback) const
{
    return readInteger(key, fallback ? 1 : 0) != 0;
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    names.reserve(static_cast<qsizetype>(m_sections.size()));
    for (const Section& s : m_sections)
        names.append(s.name.toString());
    return names;
}

} // namespace ps
