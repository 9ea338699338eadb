/*
 * Prefers the code page named in the environment, but only when a trial decode with it succeeds;
 * otherwise the system language decides.
 */
#include "SchemeCodePage.h"

#include "platform/Platform.h"
#include "platform/TextCodec.h"

namespace ps {

QByteArray schemeCodePage()
{
    const QByteArray chosen = qgetenv("PRINTER_SETTINGS_SCHEME_CODEPAGE").trimmed();
    if (!chosen.isEmpty() && decodeCodePage("", chosen))
        return chosen;
    return windowsCodePageOf(Platform::system().defaultLanguageId());
}

} // namespace ps
