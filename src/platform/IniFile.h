#pragma once

#include "Result.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace ps {

class IniFile;

// One section of an IniFile, for several lookups in a row; valid while its file lives. A
// section that does not exist has no keys.
class IniSection {
public:
    bool exists() const { return m_file != nullptr; }
    std::optional<QString> value(QStringView key) const;
    // The value as a view into the file's text, valid while the file lives.
    std::optional<QStringView> view(QStringView key) const;
    QString readString(QStringView key, const QString& fallback) const;
    int32_t readInteger(QStringView key, int32_t fallback) const;
    bool readBool(QStringView key, bool fallback) const;
    // The section's key names, as written, in the order of the file.
    QStringList keys() const;

private:
    friend class IniFile;
    IniSection(const IniFile* file, uint32_t section) : m_file(file), m_section(section) {}
    const IniFile* m_file;
    uint32_t m_section;
};

// An INI text read the way the Windows profile functions read it, parsed once.
//
// - UTF-16LE when the text starts with the byte-order mark FF FE; UTF-8 when it starts with
//   the UTF-8 byte-order mark (which is skipped). Otherwise UTF-8, the system code page here;
//   a reader that names a Windows code page reads a text that is not valid UTF-8 in that
//   code page instead (files written for Windows are in the code page of their language).
// - Lines end with CR LF, LF or CR. Blanks (space, tab) around section names, keys and
//   values are removed. Lines starting with ";" are comments.
// - "[name]" opens a section; text after the last "]" is ignored, a line starting with "["
//   without "]" is ignored. Of several sections with the same name only the first counts.
// - "key=value" lines; a line without "=" or with an empty key is ignored, as are keys
//   before the first section. Of several entries with the same key the first counts.
// - A value wholly enclosed in a pair of double or single quotes loses the quotes.
// - Values are cut to 2047 characters (the profile functions read into 2048 characters).
// - Section and key names are compared without regard to case.
class IniFile {
public:
    static constexpr qsizetype kMaxValueLength = 2047;
    // A larger file is refused rather than read into memory.
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

    IniFile() = default;
    // `codePage`: the converter's name of the code page of a text without byte-order mark
    // that is not valid UTF-8 (windowsCodePageOf); empty reads such a text as UTF-8 all the same.
    // Bytes beyond kMaxFileBytes give a file without sections.
    static IniFile fromBytes(QByteArrayView bytes, QByteArrayView codePage = {});
    // Reads a regular file; fails when it does not exist, cannot be read, is too large or is
    // no regular file (a FIFO is not waited on), and the error says which.
    static Result<IniFile> fromFile(const QString& path, QByteArrayView codePage = {});

    IniSection section(QStringView name) const;
    // The same, tried first at the section that follows `previous` in the file: readers that go
    // through a file in its order then find each section without the index.
    IniSection section(QStringView name, const IniSection& previous) const;
    bool hasSection(QStringView section) const;
    // The value of a key that is present (possibly empty), or nothing.
    std::optional<QString> value(QStringView section, QStringView key) const;

    QString readString(QStringView section, QStringView key, const QString& fallback) const;
    // Decimal, or hexadecimal with "$", "x", "X", "0x" or "0X" (the Windows runtime's reading);
    // missing, empty or not a number gives the fallback.
    int32_t readInteger(QStringView section, QStringView key, int32_t fallback) const;
    // An integer: 0 is false, any other number true.
    bool readBool(QStringView section, QStringView key, bool fallback) const;

    // Section names as first written, in file order.
    QStringList sectionNames() const;
    qsizetype sectionCount() const { return static_cast<qsizetype>(m_sections.size()); }
    // The section at a position of the file order (0 to sectionCount() - 1) and its name.
    IniSection sectionAt(qsizetype index) const { return IniSection(this, uint32_t(index)); }
    QStringView sectionName(qsizetype index) const
    {
        return viewOf(m_sections[size_t(index)].name);
    }

private:
    friend class IniSection;

    // Names found by a 32-bit hash of their case folding: open addressing over a power-of-two
    // table at most half full. A slot keeps the hash, so names are compared only when it agrees.
    class NameIndex {
    public:
        // The index stored under the hash for which same(index) holds.
        template <class Same>
        std::optional<uint32_t> find(uint32_t hash, Same same) const;
        // For a name that is not in the index yet.
        void insert(uint32_t hash, uint32_t index);
        // Room for this many names without growing.
        void reserve(size_t count);
        // Starts fetching the slot where a lookup of the hash begins.
        void prefetch(uint32_t hash) const;

    private:
        struct Slot {
            uint32_t hash;
            uint32_t index;
        };
        static constexpr uint32_t kFree = UINT32_MAX;
        static constexpr int kMinBits = 4;
        size_t home(uint32_t hash) const;
        void grow();
        void place(Slot slot);
        std::vector<Slot> m_slots;
        size_t m_used = 0;
        int m_bits = 0;
    };
    // A piece of the decoded text by offset and length: half the size of a view, so that the
    // entries of a large file take less memory. The text is at most kMaxFileBytes characters.
    struct TextSpan {
        uint32_t at;
        uint32_t length;
    };
    // Sections and entries are counted in 32 bits: 2^32 entries would take over 100 GB.
    struct Section {
        TextSpan name;
        // Its entries are m_entries[first, end).
        uint32_t first;
        uint32_t end;
        // Its key index in m_keyIndexes when it has more than kScanLimit entries.
        uint32_t keys;
    };
    struct Entry {
        TextSpan key;
        TextSpan value;
    };
    QStringView viewOf(TextSpan span) const
    {
        return QStringView(m_text).sliced(span.at, span.length);
    }
    TextSpan spanOf(QStringView piece) const
    {
        return {uint32_t(piece.data() - m_text.constData()), uint32_t(piece.size())};
    }
    // The keys of smaller sections are found by going through their entries: names of another
    // length are passed over at once.
    static constexpr uint32_t kScanLimit = 16;
    static constexpr uint32_t kNoKeyIndex = UINT32_MAX;

    // The section being read, the last of m_sections, and the hash of its name.
    struct OpenSection {
        uint32_t index;
        uint32_t hash;
    };
    void parse();
    OpenSection openSection(QStringView name);
    // Drops the section if its name came before; otherwise indexes it, and the keys of a large
    // section, dropping repeated keys (the first counts).
    void closeSection(OpenSection section);
    uint32_t nameHash(QStringView name) const;
    std::optional<uint32_t> findSection(QStringView name) const;
    std::optional<uint32_t> findEntry(const Section& section, QStringView key) const;

    // Names and values are pieces of the decoded text, which is never changed (copies of the
    // file share it).
    QString m_text;
    std::vector<Section> m_sections;
    // The entries, section after section. A small section keeps repeated keys (the first
    // found is the first written); a larger one keeps the first entry of each key.
    std::vector<Entry> m_entries;
    NameIndex m_sectionIndex;
    std::vector<NameIndex> m_keyIndexes;
    size_t m_seed = 0;
};

} // namespace ps
