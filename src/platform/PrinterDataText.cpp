/*
 * Converts between text and the UTF-16LE bytes of printer data values.
 */
#include "PrinterDataText.h"

#include "LastError.h"
#include "TextCodec.h"

namespace ps {

QByteArray TextValueBytes(const QString& text)
{
    return toUtf16LE(text) + QByteArray(2, '\0');
}

QString TextOfValueBytes(const QByteArray& utf16)
{
    // Halving the size drops an odd last byte.
    QString text(reinterpret_cast<const QChar*>(utf16.constData()), utf16.size() / 2);
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

PrinterDataReply TextValueReply(const QString& text, uint32_t bufferSize)
{
    const QByteArray value = TextValueBytes(text);
    // The needed size is reported either way: "AB" takes 6 bytes, so a bufferSize of 5 gives
    // kErrorMoreData without data.
    PrinterDataReply reply{kErrorSuccess, kRegSz, {}, uint32_t(value.size())};
    if (uint32_t(value.size()) > bufferSize)
        reply.error = kErrorMoreData;
    else
        reply.data = value;
    return reply;
}

} // namespace ps
