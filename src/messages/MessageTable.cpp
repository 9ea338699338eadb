/*
 * Holds the program's two text records and fills them from an INI resource in the system's
 * language. LoadMessageTable picks the language, then walks two field tables that pair each key
 * with a member pointer and a built-in text, so one template serves both records. The language has
 * to be stored first, because LanguageTail reads it from MessageTable to form the key suffix.
 */
#include "MessageTable.h"

#include "platform/IniFile.h"
#include "platform/Platform.h"
#include "platform/Resources.h"

namespace ps {

TGlobalString MessageTable;
TDesignCaptions DesignCaptions;

std::span<const MessageField> MessageFields()
{
    // The same .def list expands into the record's members and into this table, so an entry added
    // there appears in both. It is static because the returned span points into it.
    static const MessageField fields[] = {
#define MESSAGE_FIELD(name, builtIn) {#name, &TGlobalString::name, builtIn},
#include "MessageFields.def"
#undef MESSAGE_FIELD
    };
    return fields;
}

std::span<const DesignCaptionField> DesignCaptionFields()
{
    static const DesignCaptionField fields[] = {
#define DESIGN_CAPTION(name, builtIn) {#name, &TDesignCaptions::name, builtIn},
#include "DesignCaptions.def"
#undef DESIGN_CAPTION
    };
    return fields;
}

TProgramLanguage LanguageFromLangId(uint16_t langId)
{
    switch (langId) {
    case 0x0411:
        return plJP;
    case 0x0804:
    case 0x1004:
        return plCN;
    default:
        return plEN;
    }
}

QString LanguageCode(TProgramLanguage language)
{
    switch (language) {
    case plCN:
        return QStringLiteral("CN");
    case plCHT:
        return QStringLiteral("CHT");
    case plJP:
        return QStringLiteral("JP");
    case plEN:
        break;
    }
    return QStringLiteral("EN");
}

QString LanguageTail(const QString& prefix)
{
    return prefix + LanguageCode(MessageTable.Language);
}

QString UnescapeLineBreaks(QString text)
{
    return text.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
}

namespace {

// Each field of a record from "<key>.<language>" of one section, or its built-in text.
template <typename Field, typename Record>
void fillTexts(const IniFile& ini, const QString& section, const QString& tail,
               std::span<const Field> fields, Record& record)
{
    for (const Field& f : fields) {
        const QString key = QLatin1String(f.name) + tail;
        // Built-in texts pass through the unescaping too, so they may carry the same line break
        // escapes as the resource.
        record.*(f.field) =
            UnescapeLineBreaks(ini.readString(section, key, QString::fromUtf16(f.builtIn)));
    }
}

} // namespace

Status LoadMessageTable(const QString& resourceName)
{
    MessageTable.Language = LanguageFromLangId(Platform::system().defaultLanguageId());
    const auto bytes = Resources::find(resourceName);
    // Without the resource, an empty IniFile makes each lookup fall back to the built-in text, so
    // both records are filled before the failure is returned.
    const IniFile ini = bytes ? IniFile::fromBytes(*bytes) : IniFile();
    const QString tail = LanguageTail(QStringLiteral("."));
    fillTexts(ini, QStringLiteral("Infos"), tail, MessageFields(), MessageTable);
    fillTexts(ini, QStringLiteral("Captions"), tail, DesignCaptionFields(), DesignCaptions);
    if (!bytes)
        return fail(
            QStringLiteral("The program's message resource \"%1\" is missing.").arg(resourceName));
    return {};
}

} // namespace ps
