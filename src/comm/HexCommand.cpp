/*
 * Turns hex text into bytes in a caller's buffer and sends short commands through the driver
 * channel, with conversion failures coded as negative counts.
 */
#include "HexCommand.h"

#include "CommandFrames.h"
#include "DriverChannel.h"

#include <algorithm>

namespace ps {

int32_t HexStringToBuffer(const QString& hexText, char* buffer, int32_t capacity)
{
    QString text = hexText;
    text.remove(u' ');
    const int32_t count = int32_t(text.size() / 2);
    if (capacity < count)
        return -count;
    const QByteArray bytes = HexStrToAnsi(text);
    // Pairs that are not hex are skipped by the conversion, so a short result reveals them:
    // "1BZZ1D" counts 3 but yields 2 bytes.
    if (bytes.size() != count)
        return kHexTextNotHex;
    std::copy(bytes.cbegin(), bytes.cend(), buffer);
    return count;
}

Status SendHexCommandToPrinter(const QString& printer, const QString& hexText)
{
    constexpr int32_t kCapacity = 65;
    char buffer[kCapacity] = {};
    const int32_t count = HexStringToBuffer(hexText, buffer, kCapacity);
    // Must be tested first, because this code is negative too and would pass for a command that is
    // too long.
    if (count == kHexTextNotHex)
        return fail(QStringLiteral("the command is not hex: %1").arg(hexText));
    if (count < 0)
        return fail(QStringLiteral("the command is longer than %1 bytes").arg(kCapacity));
    int32_t replyLength = 0;
    if (!DriverWriteAndRead(printer, QByteArrayView(buffer, count), replyLength, buffer, kCapacity))
        return fail(QStringLiteral("the printer's driver did not take the command"));
    return {};
}

} // namespace ps
