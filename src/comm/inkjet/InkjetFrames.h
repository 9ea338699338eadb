#pragma once

#include <QByteArray>
#include <QStringView>
#include <optional>

// What the ink-jet adjustment and inquiry frames share.
namespace ps::inkjet {

// Hex instruction text with one blank between pairs ("1B 1D 1E"): the pairs at character
// positions 1-2, 4-5, 7-8, ...; nothing when a pair is not hex.
std::optional<QByteArray> HexTextBytes(QStringView text);

// An adjustment value is saved by the closing frame that follows it in the same write.
inline constexpr char kClosingFrameHex[] = "1B 1D 1E 10 00 01 1B 1D 1F";
QByteArray WithClosingFrame(QByteArray setFrame);

} // namespace ps::inkjet
