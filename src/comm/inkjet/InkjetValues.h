#pragma once

#include "platform/Clock.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The value codings of the dry time, clock, lock, feed precision, firmware version and direct
// setting dialogs: what goes into their frames and what their replies mean. No widgets and no
// printer here.
namespace ps::inkjet {

// ---- Drying wait: positions 0..4 stand for 0, 0.5, 1, 1.5 and 2 seconds ----

inline constexpr int32_t kDryPositions = 5;
QByteArray DryTimeReadFrame();
inline constexpr int32_t kDryTimeReplyLength = 10;
// The printer value of a position: the position itself on 3C12, 1/100 s on the others.
int32_t DryTimePrinterValue(const QString& model, int32_t position);
// The set frame of a position as hex text: the value low byte first, the frame tail and the
// closing frame.
QString DryTimeSetText(const QString& model, int32_t position);
// The position a reply of the drying-wait read gives (byte 5, and byte 6 as its high byte on
// models other than 3C12); nothing when the reply is too short for it.
std::optional<int32_t> DryTimePosition(const QString& model, const QByteArray& reply);

// ---- Printer clock ----

QByteArray ClockReadFrame();
// The clock read asks for the whole clock reply: its year lies at offsets 28 and 29.
inline constexpr int32_t kClockReplyLength = 32;
// "Y/ M/ D  h: m: s " from the clock reply's fields, the numbers as the printer gave them
// (a month of 13 stays 13); nothing when the reply is too short to hold the year.
std::optional<QString> ClockText(const QByteArray& reply);
// The printer's clock value: the computer's local wall-clock time, minutes and summer time
// included, as seconds since 1970 (negative before). The printer shows and stamps this time.
int64_t PrinterClockSeconds(const Clock& clock);
// The 21 bytes that set the clock and restart the printer: the seconds as 32 bits, low first.
QByteArray ClockSetFrames(int64_t printerSeconds);

// ---- Locks ----

// The screen unlock frame for a two-byte unlock parameter given as hex text ("5A A5");
// nothing when the parameter is not exactly two hex pairs.
std::optional<QString> ScreenUnlockText(const QString& unlockParameter);
inline constexpr char kPaperBoxUnlockText[] = "1B 1D 1E 10 38 01 04 1B 1D 1F";
inline constexpr char kPaperBoxLockText[] = "1B 1D 1E 10 38 01 03 1B 1D 1F";

// ---- Feed precision ----

// 3C12 and 3C15 keep a feed value per feed distance mode; the others one value.
bool HasFeedModes(const QString& model);
int32_t FeedModeCount(const QString& model);
struct FeedScale {
    int32_t min;
    int32_t max;
};
FeedScale FeedPrecisionScale(const QString& model);
// The instruction text of the read of a mode, for the shared instruction builder.
QString FeedReadInstruction(const QString& model, int32_t mode);
// The value a feed read reply gives: byte 7 unsigned on the mode models; byte 6 on the
// others, where a byte above 200 is negative. Nothing when the reply is too short.
std::optional<int32_t> FeedValueFromReply(const QString& model, const QByteArray& reply);
// The feed check page frame as instruction text (for the hex text conversion).
QString FeedCheckText(const QString& model, int32_t mode);
// The feed value write: the value as one byte, with the mode on the mode models, and the
// closing frame.
QByteArray FeedSetFrames(const QString& model, int32_t mode, int32_t position);

// ---- Firmware version ----

// The read frame's instruction text, as the hex buffer conversion takes it.
inline constexpr char kFirmwareReadText[] = "1B1D1E 1201 1B1D1F";
// "V0102.0005 2025-08-01" from the first eight reply bytes; nothing for a shorter reply.
std::optional<QString> FirmwareVersionText(const QByteArray& reply);

// ---- Direct setting ----

// The buffer the direct setting reads its reply into.
inline constexpr int32_t kSettingReplyBuffer = 1024;
// The reply bytes an item shows: its first two rule titles are the start offset and the
// count. Nothing when they are not whole numbers (count above 0) or the bytes would lie
// outside the reply buffer.
struct ReplyBytes {
    int32_t start;
    int32_t count;
};
std::optional<ReplyBytes> SettingReplyRange(const QStringList& ruleTitles);
// Those bytes of the reply, each as two upper-case hex digits and a blank; nothing when the
// reply received is shorter than they reach.
std::optional<QString> SettingReplyText(const ReplyBytes& range, const QByteArray& reply);

} // namespace ps::inkjet
