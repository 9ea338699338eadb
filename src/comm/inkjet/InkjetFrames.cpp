/*
 * Converts spaced hex text to bytes and appends the closing frame to set frames.
 */
#include "InkjetFrames.h"

#include "comm/CommandFrames.h"

namespace ps::inkjet {

std::optional<QByteArray> HexTextBytes(QStringView text)
{
    return HexStrToBytesFixedStride(text);
}

QByteArray WithClosingFrame(QByteArray setFrame)
{
    // Dereferenced unchecked because the constant is valid hex; keep it so.
    return setFrame + *HexTextBytes(QString::fromLatin1(kClosingFrameHex));
}

} // namespace ps::inkjet
