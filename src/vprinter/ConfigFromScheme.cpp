/*
 * Turns scheme text into a PrinterConfig in two stages. configFromScheme reads the names and
 * settings at once but only stores the raw bytes for the menu; menuTextOf decodes and filters
 * those bytes when the menu is asked for. Both stages use isSchemeSection to tell item sections
 * from global ones, so the settings, hasMenu and the menu text follow the same division.
 */
#include "ConfigFromScheme.h"

#include "platform/IniFile.h"

#include <QStringList>

namespace ps::vprinter {

namespace {

// Case is ignored but surrounding blanks are not, so itemListText trims a name before asking.
bool isSchemeSection(QStringView name)
{
    for (QStringView global : {u"GlobalSettings", u"BaseItemME", u"AdjustSetting"}) {
        if (name.compare(global, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString decodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE")) {
        // Halving the size drops an odd last byte.
        const QByteArrayView body = QByteArrayView(bytes).sliced(2);
        QString text(body.size() / 2, Qt::Uninitialized);
        // Without the uint8_t casts a byte from 80 up could be negative and fill the other half of
        // the character with ones.
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(char16_t(uint8_t(body[2 * i]) | uint8_t(body[2 * i + 1]) << 8));
        return text;
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(QByteArrayView(bytes).sliced(3));
    return QString::fromUtf8(bytes);
}

// The first byte of a hex instruction string, such as "4B" or "1B 1D".
std::optional<uint8_t> firstHexByte(const QString& text)
{
    const QString digits = text.simplified().remove(u' ');
    if (digits.size() < 2)
        return std::nullopt;
    bool ok = false;
    const uint value = digits.left(2).toUInt(&ok, 16);
    return ok ? std::optional<uint8_t>(uint8_t(value)) : std::nullopt;
}

// The item-list sections of the scheme text, line by line as written.
QByteArray itemListText(const QString& text)
{
    QString out;
    // Lines ahead of the first header belong to no section and are dropped.
    bool keep = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.lastIndexOf(u']');
            // A header without a closing bracket is skipped and leaves keep as it was, so the
            // lines after it still follow the previous section.
            if (close < 0)
                continue;
            keep = !isSchemeSection(line.sliced(1, close - 1).trimmed());
        }
        if (keep) {
            out += line;
            out += u"\r\n";
        }
    }
    return out.toUtf8();
}

} // namespace

PrinterConfig configFromScheme(const QByteArray& schemeBytes)
{
    const IniFile file = IniFile::fromBytes(schemeBytes);
    const IniSection global = file.section(u"GlobalSettings");

    PrinterConfig config;
    config.name = global.readString(u"PrinterName", {});
    config.modelCode = global.readString(u"SettingCommand", {});
    // "Foo Bar 12" gives maker Foo and model 12; a single word is the model and leaves the maker
    // empty.
    const QStringList words = config.name.split(u' ', Qt::SkipEmptyParts);
    config.modelName = words.isEmpty() ? config.name : words.last();
    const QString maker = words.size() > 1 ? words.first() : QString();
    config.deviceId = QStringLiteral("MFG:%1;MDL:%2;DES:%3;").arg(maker, config.modelName, config.name);

    for (qsizetype i = 0; i < file.sectionCount(); ++i) {
        if (isSchemeSection(file.sectionName(i)))
            continue;
        const IniSection section = file.sectionAt(i);
        const auto code = firstHexByte(section.readString(u"GetInstruction", {}));
        const int32_t width = section.readInteger(u"ParameterCount", 1);
        // For a code that occurs twice the first section wins. Widths stop at 3 because
        // encodeValue writes no bytes for a larger one.
        if (!code || width < 1 || width > 3 || config.settings.contains(*code))
            continue;
        config.settings.insert(*code, {uint8_t(width), section.readInteger(u"Default", 0)});
    }

    // The menu holds the item-list sections, taken out when it is first read.
    config.menuScheme = schemeBytes;
    config.hasMenu = false;
    for (qsizetype i = 0; i < file.sectionCount() && !config.hasMenu; ++i)
        config.hasMenu = !isSchemeSection(file.sectionName(i));
    return config;
}

QByteArray menuTextOf(const PrinterConfig& config)
{
    // hasMenu is tested first because menuScheme is filled even when the scheme has no item
    // section. A ready menuText wins over the scheme.
    if (!config.hasMenu)
        return {};
    if (!config.menuText.isEmpty() || config.menuScheme.isEmpty())
        return config.menuText;
    return itemListText(decodeText(config.menuScheme));
}

} // namespace ps::vprinter
