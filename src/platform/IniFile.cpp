#include "IniFile.h"

#include "IntText.h"
#include "OwnFiles.h"
#include "TextCodec.h"

#include <QHashFunctions>

#include <cstring>

namespace ps {

namespace {

// Only CR and LF end a line; most characters are above both and fail the first test.
bool endsLine(QChar c)
{
    return c.unicode() <= u'\r' && (c == u'\n' || c == u'\r');
}

// The first CR or LF from `pos` on, or the end of the text. Four units are tested at a time:
// a word none of whose units is below CR + 1 holds no line end.
qsizetype lineEnd(QStringView text, qsizetype pos)
{
    constexpr uint64_t kOnes = 0x0001000100010001u;
    constexpr uint64_t kHighBits = 0x8000800080008000u;
    const qsizetype n = text.size();
    while (pos + 4 <= n) {
        uint64_t word;
        std::memcpy(&word, text.utf16() + pos, sizeof word);
        // A unit below CR + 1 borrows from its top bit.
        if (((word - kOnes * (u'\r' + 1)) & ~word & kHighBits) != 0)
            break;
        pos += 4;
    }
    while (pos < n && !endsLine(text[pos]))
        ++pos;
    return pos;
}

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

QString decode(QByteArrayView bytes, QByteArrayView codePage)
{
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE) {
        QByteArrayView body = bytes.sliced(2);
        // A truncated file may end in half a character; that byte is dropped.
        body = body.first(body.size() & ~qsizetype(1));
        return QString(reinterpret_cast<const QChar*>(body.data()), body.size() / 2);
    }
    if (bytes.size() >= 3 && uchar(bytes[0]) == 0xEF && uchar(bytes[1]) == 0xBB &&
        uchar(bytes[2]) == 0xBF)
        return QString::fromUtf8(bytes.sliced(3));
    if (codePage.isEmpty())
        return QString::fromUtf8(bytes);
    return decodeUtf8OrCodePage(bytes, codePage);
}

QStringView unquote(QStringView v)
{
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.sliced(1, v.size() - 2);
    return v;
}

// FNV-1a over the case-folded units, seeded like QHash. Every unit reaches the upper half
// through the multiplications; that half is kept.
uint32_t foldedHash(QStringView name, uint64_t seed)
{
    uint64_t h = seed ^ 0xcbf29ce484222325u;
    for (QChar c : name)
        h = (h ^ foldUnit(c.unicode())) * 0x100000001b3u;
    return uint32_t(h >> 32);
}

bool sameUnit(char16_t a, char16_t b)
{
    if (a == b)
        return true;
    if (a < 0x80 && b < 0x80)
        return (a ^ b) == 0x20 && ((a | 0x20) >= 'a' && (a | 0x20) <= 'z');
    return foldUnit(a) == foldUnit(b);
}

inline bool sameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!sameUnit(a[i].unicode(), b[i].unicode()))
            return false;
    return true;
}

} // namespace

template <class Same>
std::optional<uint32_t> IniFile::NameIndex::find(uint32_t hash, Same same) const
{
    if (m_slots.empty())
        return std::nullopt;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = home(hash);; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.index == kFree)
            return std::nullopt;
        if (slot.hash == hash && same(slot.index))
            return slot.index;
    }
}

void IniFile::NameIndex::insert(uint32_t hash, uint32_t index)
{
    if ((m_used + 1) * 2 > m_slots.size())
        grow();
    place(Slot{hash, index});
    ++m_used;
}

void IniFile::NameIndex::prefetch(uint32_t hash) const
{
    if (!m_slots.empty())
        __builtin_prefetch(&m_slots[home(hash)]);
}

void IniFile::NameIndex::reserve(size_t count)
{
    m_bits = kMinBits;
    while ((size_t(1) << m_bits) < 2 * count)
        ++m_bits;
    m_slots.assign(size_t(1) << m_bits, Slot{0, kFree});
    m_used = 0;
}

void IniFile::NameIndex::grow()
{
    m_bits = std::max(m_bits + 1, kMinBits);
    std::vector<Slot> old(size_t(1) << m_bits, Slot{0, kFree});
    old.swap(m_slots);
    for (const Slot& slot : old)
        if (slot.index != kFree)
            place(slot);
}

// Fibonacci hashing: the top bits of the hash times 2^32 / golden ratio.
size_t IniFile::NameIndex::home(uint32_t hash) const
{
    return size_t((hash * 0x9E3779B9u) >> (32 - m_bits));
}

void IniFile::NameIndex::place(Slot slot)
{
    const size_t mask = m_slots.size() - 1;
    size_t i = home(slot.hash);
    while (m_slots[i].index != kFree)
        i = (i + 1) & mask;
    m_slots[i] = slot;
}

IniFile IniFile::fromBytes(QByteArrayView bytes, QByteArrayView codePage)
{
    IniFile ini;
    ini.m_seed = QHashSeed::globalSeed();
    // Offsets into the text are 32-bit.
    if (bytes.size() > kMaxFileBytes)
        return ini;
    ini.m_text = decode(bytes, codePage);
    ini.parse();
    return ini;
}

Result<IniFile> IniFile::fromFile(const QString& path, QByteArrayView codePage)
{
    // A FIFO or device is refused rather than waited on; the size is checked as it is read.
    const auto bytes = ReadRegularFile(path, kMaxFileBytes, true);
    if (!bytes)
        return fail(bytes.error());
    return fromBytes(*bytes, codePage);
}

void IniFile::parse()
{
    const QStringView text = m_text;
    // Room for an entry every 16 characters, more than most files need: growing the vector of
    // a large file would copy it several times. It takes no more memory than the text.
    static_assert(sizeof(Entry) <= 16 * sizeof(QChar));
    m_entries.reserve(size_t(text.size() / 16));
    // Sections of settings schemes take a few hundred characters: room for one every 256
    // spares a large file growing its index and copying it several times.
    const size_t expectedSections = size_t(text.size() / 256) + 1;
    m_sections.reserve(expectedSections);
    m_sectionIndex.reserve(expectedSections);
    // No current section before the first one.
    std::optional<OpenSection> current;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        const qsizetype end = lineEnd(text, pos);
        const QStringView line = trimBlanks(text.sliced(pos, end - pos));
        // CR LF, LF and a lone CR each end a line.
        pos = (end + 1 < n && text[end] == u'\r' && text[end + 1] == u'\n') ? end + 2 : end + 1;

        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[') {
            const qsizetype close = line.lastIndexOf(u']');
            if (close < 0)
                continue;
            if (current)
                closeSection(*current);
            current = openSection(trimBlanks(line.sliced(1, close - 1)));
            continue;
        }
        if (!current)
            continue;
        // Lines are short: a plain loop is quicker than a call to the vectorised search.
        qsizetype eq = 0;
        while (eq < line.size() && line[eq] != u'=')
            ++eq;
        if (eq == line.size())
            continue;
        const QStringView key = trimBlanks(line.first(eq));
        if (key.isEmpty())
            continue;
        QStringView value = unquote(trimBlanks(line.sliced(eq + 1)));
        if (value.size() > kMaxValueLength)
            value = value.first(kMaxValueLength);
        m_entries.push_back(Entry{spanOf(key), spanOf(value)});
    }
    if (current)
        closeSection(*current);
}

IniFile::OpenSection IniFile::openSection(QStringView name)
{
    const uint32_t hash = nameHash(name);
    // Whether the name came before is looked up when the section closes: by then the index's
    // slot for it has been fetched while the section's lines were read.
    m_sectionIndex.prefetch(hash);
    const auto first = uint32_t(m_entries.size());
    m_sections.push_back(Section{spanOf(name), first, first, kNoKeyIndex});
    return OpenSection{uint32_t(m_sections.size() - 1), hash};
}

void IniFile::closeSection(OpenSection open)
{
    Section& s = m_sections[open.index];
    const QStringView name = viewOf(s.name);
    const auto same = [&](uint32_t i) { return sameName(viewOf(m_sections[i].name), name); };
    // Of several sections with the same name the first counts: a later one is dropped with
    // its entries.
    if (m_sectionIndex.find(open.hash, same)) {
        m_entries.resize(s.first);
        m_sections.pop_back();
        return;
    }
    m_sectionIndex.insert(open.hash, open.index);
    const auto written = uint32_t(m_entries.size());
    if (written - s.first <= kScanLimit) {
        s.end = written;
        return;
    }
    s.keys = uint32_t(m_keyIndexes.size());
    NameIndex& keys = m_keyIndexes.emplace_back();
    keys.reserve(written - s.first);
    // The entries kept move down over the repeated ones; a repeated key keeps its first value
    // and its last spelling (see keys()).
    for (uint32_t i = s.first; i < written; ++i) {
        const Entry entry = m_entries[i];
        if (const auto earlier = findEntry(s, viewOf(entry.key))) {
            m_entries[*earlier].key = entry.key;
            continue;
        }
        keys.insert(nameHash(viewOf(entry.key)), s.end);
        m_entries[s.end++] = entry;
    }
    m_entries.resize(s.end);
}

uint32_t IniFile::nameHash(QStringView name) const
{
    return foldedHash(name, m_seed);
}

std::optional<uint32_t> IniFile::findSection(QStringView name) const
{
    return m_sectionIndex.find(
        nameHash(name), [&](uint32_t i) { return sameName(viewOf(m_sections[i].name), name); });
}

std::optional<uint32_t> IniFile::findEntry(const Section& section, QStringView key) const
{
    const auto same = [&](uint32_t i) { return sameName(viewOf(m_entries[i].key), key); };
    if (section.keys != kNoKeyIndex)
        return m_keyIndexes[section.keys].find(nameHash(key), same);
    for (uint32_t i = section.first; i < section.end; ++i)
        if (same(i))
            return i;
    return std::nullopt;
}

IniSection IniFile::section(QStringView name) const
{
    const auto index = findSection(name);
    return index ? IniSection(this, *index) : IniSection(nullptr, 0);
}

IniSection IniFile::section(QStringView name, const IniSection& previous) const
{
    if (previous.m_file == this) {
        const uint32_t next = previous.m_section + 1;
        if (next < m_sections.size() && sameName(viewOf(m_sections[next].name), name))
            return IniSection(this, next);
    }
    return section(name);
}

bool IniFile::hasSection(QStringView section) const
{
    return findSection(section).has_value();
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
    if (!m_file)
        return std::nullopt;
    const IniFile::Section& s = m_file->m_sections[m_section];
    const auto entry = m_file->findEntry(s, key);
    return entry ? std::optional<QStringView>(m_file->viewOf(m_file->m_entries[*entry].value))
                 : std::nullopt;
}

std::optional<QString> IniSection::value(QStringView key) const
{
    const auto v = view(key);
    return v ? std::optional<QString>(v->toString()) : std::nullopt;
}

QStringList IniSection::keys() const
{
    QStringList names;
    if (!m_file)
        return names;
    const IniFile::Section& s = m_file->m_sections[m_section];
    const auto& entries = m_file->m_entries;
    names.reserve(qsizetype(s.end - s.first));
    for (uint32_t i = s.first; i < s.end; ++i) {
        if (s.keys != IniFile::kNoKeyIndex) {
            names.append(m_file->viewOf(entries[i].key).toString());
            continue;
        }
        // A small section keeps its repeated keys: each is listed once, at its first entry,
        // and as its last entry writes it.
        if (m_file->findEntry(s, m_file->viewOf(entries[i].key)) != i)
            continue;
        QStringView spelling = m_file->viewOf(entries[i].key);
        for (uint32_t j = i + 1; j < s.end; ++j)
            if (sameName(m_file->viewOf(entries[j].key), spelling))
                spelling = m_file->viewOf(entries[j].key);
        names.append(spelling.toString());
    }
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
    return parseIntText(*v, HexPrefixes::BlanksAndAnyHex).value_or(fallback);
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
        names.append(viewOf(s.name).toString());
    return names;
}

} // namespace ps
