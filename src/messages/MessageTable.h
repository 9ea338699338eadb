#pragma once

#include "DesignCaptions.h"
#include "platform/Result.h"

#include <QString>
#include <cstdint>
#include <span>

namespace ps {

// The languages of the program's texts, with their key codes "CN", "CHT", "EN", "JP".
enum TProgramLanguage { plCN, plCHT, plEN, plJP };

// Every text the program shows, one field per message; the field name is the message's key.
struct TGlobalString {
    TProgramLanguage Language = plEN;
#define MESSAGE_FIELD(name, builtIn) QString name;
#include "MessageFields.def"
#undef MESSAGE_FIELD
};

// Filled once before start-up, read-only afterwards.
extern TGlobalString MessageTable;

// One message field: its key, where it lives in the record and its built-in English text.
struct MessageField {
    const char* name;
    QString TGlobalString::*field;
    const char16_t* builtIn;
};
std::span<const MessageField> MessageFields();

// The language of a Windows language identifier: Japanese and simplified Chinese (PRC,
// Singapore) have their own texts; every other system, traditional Chinese included, gets
// English.
TProgramLanguage LanguageFromLangId(uint16_t langId);
QString LanguageCode(TProgramLanguage language);

// The prefix followed by the code of the program's language (".EN").
QString LanguageTail(const QString& prefix);

// Turns each four-character escape backslash r backslash n into CR LF.
QString UnescapeLineBreaks(QString text);

// Fills MessageTable (section [Infos]) and DesignCaptions (section [Captions]) from the named
// INI resource in the system's language. Fails, with the reason, when the resource is
// missing; every field then holds its built-in text.
Status LoadMessageTable(const QString& resourceName);

} // namespace ps
