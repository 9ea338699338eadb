#pragma once

#include <QByteArray>

// The frames of the ink-jet maintenance actions: cleaning, the nozzle check and the print head
// and cartridge replacement wizards.
namespace ps::inkjet {

QByteArray HeadCleaningFrame();
// Also the deep cleaning dialog's.
QByteArray DeepCleaningFrame();
QByteArray BearingCleaningFrame();
// The nozzle check pattern; 3C12 prints it without the form feed flag.
QByteArray NozzleCheckFrame();
QByteArray NozzleCheck3C12Frame();

// The wizards' commands, as hex text sent through the driver. The head change's start raises
// the head and moves it to the replacement position.
inline constexpr char kStartHeadChangeHex[] = "1B1D1E 111300 1B1D1F   1B1D1E 1003 1B1D1F";
inline constexpr char kFinishHeadChangeHex[] = "1B1D1E 1007 1B1D1F";
// Leaving the head change lowers the head again; leaving a cartridge change needs no more.
inline constexpr char kAbandonHeadChangeHex[] = "1B1D1E 1008 1B1D1F1B1D1E 111301 1B1D1F";
inline constexpr char kAbandonCartridgeChangeHex[] = "1B1D1E 1008 1B1D1F";
inline constexpr char kStartCartridgeChangeHex[] = "1B1D1E 1005 1B1D1F";

// The cartridge change of the maintenance page: the frame that ends it (the second kind of
// box, "ChangeboxA" and "ChangeboxB", ends as a head change does), and the frame that leaves
// it for the second kind.
QByteArray CartridgeChangeEndFrame(bool secondKind);
QByteArray CartridgeChangeLeaveFrame();

} // namespace ps::inkjet
