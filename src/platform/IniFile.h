#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace ps {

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
        QString name;
        QHash<QString, QString> values; // key folded to lower case -> value
    };
    void parse(QStringView text);
    const Section* findSection(QStringView section) const;

    std::vector<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex; // folded name -> index in m_sections
};

} // namespace ps
