#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <optional>

// Printer command frames: head 1B 1D 1E, two class bytes, parameters, tail 1B 1D 1F.
// Commands are held as hex instruction strings ("1B 1D 1E 05 01 1B 1D 1F") and turned into
// bytes only when they are sent.
namespace ps {

inline constexpr char kFrameHead[] = "\x1B\x1D\x1E";
inline constexpr char kFrameTail[] = "\x1B\x1D\x1F";

// Lenient conversion: blanks and tabs are removed, the text is read in pairs, a pair that is
// not two hex digits is skipped and an odd last character ignored. With bVisibleConv, bytes
// outside 32..126 come out as ".".
QByteArray HexStrToAnsi(QStringView strHexString, bool bVisibleConv = false);

// The worker's conversion: as HexStrToAnsi, but a pair that is not hex gives a zero byte, so
// the result is always half as long as the blank-free text.
QByteArray HexStrToBytesZeroFilled(QStringView strHexString);

// Fixed-stride conversion: pairs at character positions 1-2, 4-5, 7-8, ... without removing
// blanks, (length - 1) div 3 + 1 pairs. Nothing when a pair is not hex.
std::optional<QByteArray> HexStrToBytesFixedStride(QStringView strHexString);

// Two upper-case hex digits per byte, no separator (the form the worker reads back).
QString BytesToHexText(QByteArrayView bytes);

// One byte as two upper-case hex digits ("0A").
QString HexByte(uint8_t b);

// A whole frame: the head, the class and parameter bytes as given, the tail.
QByteArray CommandFrame(std::initializer_list<uint8_t> body);

// The first offset at which pSub occurs in pMem, or -1.
int32_t FindMem(QByteArrayView pSub, QByteArrayView pMem);

// Value bytes of a set frame, for 1, 2 or 3 value bytes (other counts give none):
// 1: two's complement byte; 2: sign and magnitude, low byte first; 3: 24 bits, high first.
QByteArray EncodeValueBytes(int32_t value, uint32_t nParameterByte);

// The value of a reply entry with length byte L (1, 2 or 3) and its value bytes.
// A one-byte value of 192 and more is negative (b - 256). With two bytes, an item whose own
// width is one byte takes the second byte as a one-byte value. Nothing when the entry's
// length is not 1, 2 or 3 or fewer bytes are given.
std::optional<int32_t> DecodeValueBytes(QByteArrayView bytes, int length, uint32_t nParameterByte);

// Whether a value can be sent in an item's value bytes without being cut down:
//   1 byte:  -128..255, whatever fits a byte signed or unsigned (schemes hold enum codes above
//            191 that the read-back shows negative);
//   2 bytes: -0x7FFF..0x7FFF, sign and magnitude;
//   3 bytes: 0..0xFFFFFF, a 24-bit mask.
// No other width carries a value.
bool ValueFitsWidth(int32_t value, uint32_t nParameterByte);

// The count of a get-values request is one byte.
inline constexpr qsizetype kMaxItemsPerRequest = 255;

// "1B 1D 1E 05 03 02 10 11 1B 1D 1F": the get-values request for the given item codes, each
// code a hex instruction string (normally one byte). A failure for more than
// kMaxItemsPerRequest codes: a wider count would shift every later byte of the request.
Result<QString> BuildGetValuesRequest(const QString& getValueClass, const QStringList& itemCodes,
                              const QString& tail);

// The set frame of one item: its set instruction, the value bytes " %.2X" each, a blank and
// the tail.
QString BuildSetFrame(const QString& setInstruction, int32_t value, uint32_t nParameterByte,
                      const QString& tail);

// Enter frame, set frames and save frame joined with blanks: one write.
QString BuildSetCommand(const QString& enterInstruction, const QStringList& setFrames,
                        const QString& saveInstruction);

} // namespace ps
