#pragma once

#include <QByteArrayView>

namespace ps {

// Whether bytes read from a printer hold a whole reply frame: a head (1B 1D 1E), then a tail
// (1B 1D 1F) after it. The stand-ins that relay the driver channel stop reading there.
inline bool HoldsWholeFrame(QByteArrayView bytes)
{
    const qsizetype head = bytes.indexOf(QByteArrayView("\x1B\x1D\x1E"));
    return head >= 0 && bytes.indexOf(QByteArrayView("\x1B\x1D\x1F"), head + 3) >= 0;
}

} // namespace ps
