#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace ps {

// A name compared and hashed without regard to case: a view into the file's text.
struct NoCaseName {
    QStringView text;
    friend bool operator==(NoCaseName a, NoCaseName b) noexcept;
};
size_t qHash(NoCaseName name, size_t seed = 0) noexcept;
using IniValues = QHash<NoCaseName, QStringView>;

// One section of an IniFile, for several lookups in a row; valid while its file lives. A
// section that does not exist has no keys.
class IniSection {
public:
    bool exists() const { return m_values != nullptr; }
    std::optional<QString> value(QStringView key) const;
    QString readString(QStringView key, const QString& fallback) const;
    int32_t readInteger(QStringView key, int32_t fallback) const;
    bool readBool(QStringView key, bool fallback) const;
    // The section's key names, as written, in no particular order.
    QStringList keys() const;

private:
    friend class IniFile;
    explicit IniSection(const IniValues* values) : m_values(values) {}
    std::optional<QStringView> view(QStringView key) const;
    const IniValues* m_values;
};

// An INI text read the way the Windows profile functions read it, parsed once.
//
// - UTF-16LE when the text starts with the byte-order mark FF FE, otherwise the system
//   code page (UTF-8 here; a UTF-8 byte-order mark is skipped).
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
    static IniFile fromBytes(QByteArrayView bytes);
    // Reads a file; nothing when it does not exist, cannot be read or is too large
    // (then *error says which).
    static std::optional<IniFile> fromFile(const QString& path, QString* error = nullptr);

    IniSection section(QStringView name) const;
    bool hasSection(QStringView section) const;
    // The value of a key that is present (possibly empty), or nothing.
    std::optional<QString> value(QStringView section, QStringView key) const;

    QString readString(QStringView section, QStringView key, const QString& fallback) const;
    // Decimal, or hexadecimal with "$", "0x" or "0X"; missing, empty or not a number
    // gives the fallback.
    int32_t readInteger(QStringView section, QStringView key, int32_t fallback) const;
    // An integer: 0 is false, any other number true.
    bool readBool(QStringView section, QStringView key, bool fallback) const;

    // Section names as first written, in file order.
    QStringList sectionNames() const;
    qsizetype sectionCount() const { return static_cast<qsizetype>(m_sections.size()); }

private:
    struct Section {
        QStringView name;
        IniValues values;
    };
    void parse();
    const Section* findSection(QStringView section) const;

    // Names and values are views into the decoded text, which is never changed (copies of the
    // file share it).
    QString m_text;
    std::vector<Section> m_sections;
    QHash<NoCaseName, size_t> m_sectionIndex;
};

} // namespace ps
