#pragma once

#include <QByteArray>
#include <QString>

// The serial number of a new print head, as the printer takes it at the end of a head change.
namespace ps {

inline constexpr int kHeadSerialMinLength = 7;
inline constexpr int kHeadSerialMaxLength = 16;

// 7 to 16 characters, each printable ASCII: the printer takes one byte per character.
bool HeadSerialAcceptable(const QString& serial);

// Each byte as two upper-case hex digits, without blanks: "AB" gives "4142".
QString BytesToHexString(const QByteArray& bytes);

// The hex text that finishes a head change with the serial: the serial padded with blanks to
// 16 characters in the frame 11 33 04 with eight zero bytes, then the frame 10 07. Empty for
// a serial that is not acceptable.
QString HeadChangeFinishCommand(const QString& serial);

} // namespace ps
