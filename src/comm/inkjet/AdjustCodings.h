#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// How the alignment, vertical adjustment and page counter dialogs talk to the printer: their
// frames, the codes per model and print mode, and the codings of the values. Plain functions
// of the model code, so that every row can be checked without a window.
namespace ps::inkjet {

// ---- Alignment -----------------------------------------------------------------------------

// Print modes as the alignment dialog numbers them (4 is never used).
enum AlignmentMode : int32_t {
    kDraftMode = 1,
    kNormalMode = 2,
    kQualityMode = 3,
    kHorizontalFineMode = 5,
    kVerticalFineMode = 6,
};

// The models whose track bar runs 0 to 12 (16 in the fine tuning modes) and carries the
// printer's value itself, chosen by combo box; the others run -10 to 10 over the item's rule.
bool AlignmentByCombo(const QString& model);
// The models whose printer keeps twice the value the user sees.
bool AlignmentDoubled(const QString& model);

// The print mode of a combo box entry (0 draft ... 4 vertical fine tuning).
int32_t AlignmentModeOfComboIndex(int index);

// The code of the print mode in the read frame, the check page and the result page.
uint8_t AlignmentReadCode(const QString& model, int32_t mode);
uint8_t AlignmentPatternCode(const QString& model, int32_t mode);
uint8_t AlignmentResultCode(int32_t mode);
// The print mode as hex text in the set write ("00").
QString AlignmentSetSubCode(const QString& model, int32_t mode);

QByteArray AlignmentReadFrame(const QString& model, int32_t mode);
inline constexpr int32_t kAlignmentReplyLength = 11;
// The value in the reply (byte 7; 192 and up are negative), halved toward zero where the
// printer keeps it doubled; nothing when the reply is
// too short or not the answer to the read.
std::optional<int32_t> DecodeAlignmentReply(const QString& model, QByteArrayView reply);

QByteArray AlignmentCheckPageFrame(const QString& model, int32_t mode);
QByteArray AlignmentResultPageFrame(int32_t mode);

// The track bar position that shows a value, and back.
int32_t AlignmentPositionOfValue(const QString& model, int32_t value);

// The value a set sends for a track bar position: the position itself on the combo models,
// else the item's rule value at that position; nothing when the rule has no value there.
std::optional<int32_t> AlignmentValueAt(const QString& model, int32_t position,
                                        const QList<int32_t>& ruleValues);

// The whole set write as hex text: the opening frame, the item's set instruction with the
// print mode and the value byte, the tail and the closing frame. Nothing when the value does
// not fit in the one byte the printer takes.
std::optional<QString> AlignmentSetText(const QString& model, int32_t mode,
                                        const QString& setInstruction,
                                        const QString& instructionTail, int32_t value);

// ---- Vertical adjustment -------------------------------------------------------------------

// The step variant moves in steps of 30 printer units over positions 1..12; the direct
// variant sends its position (-5..4) itself. The item's Name chooses.
enum class VerticalVariant { Step, Direct };
VerticalVariant VerticalVariantOf(const QString& itemName);

QByteArray VerticalReadFrame(VerticalVariant variant);
int32_t VerticalReplyLength(VerticalVariant variant);
// Step: 16-bit two's complement at 6, low byte first. Direct: the byte at 6, 200 and up
// negative. Nothing when the reply is too short or not the answer to the read.
std::optional<int32_t> DecodeVerticalReply(VerticalVariant variant, QByteArrayView reply);
// The position that shows a value read (the step division truncates toward zero).
int32_t VerticalPositionOfValue(VerticalVariant variant, int32_t value);
// The set write for a position, closing frame included.
QByteArray VerticalSetFrame(VerticalVariant variant, int32_t position);
QByteArray VerticalCheckPageFrame();

// ---- Page counters -------------------------------------------------------------------------

inline constexpr uint8_t kBlackCounter = 0x02;
inline constexpr uint8_t kTotalCounter = 0x05;

QByteArray CounterReadFrame(uint8_t selector);
// The counter at offset 6, 32 bits low byte first, as a signed number; nothing when the reply
// is too short or not the answer to the read.
std::optional<int32_t> DecodeCounterReply(QByteArrayView reply);

// The maker's web link is shown for the maker's own printers only.
bool IsMakersPrinter(const QString& schemePrinterName);

} // namespace ps::inkjet
