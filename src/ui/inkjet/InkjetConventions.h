#pragma once

#include "comm/inkjet/InkjetFrames.h"
#include "platform/Result.h"
#include "platform/UiServices.h"
#include "scheme/SettingItem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <optional>

namespace ps {
class TUSBPrinterPort;
}

// What every ink-jet adjustment and inquiry dialog does the same way: which item and model it
// works on, the checks before it talks to the printer, how it sends and reads, how a set is
// confirmed. No widgets here: the dialogs hold the controls and call these.
namespace ps::inkjet {

// The settings item the main view chose (current page and item), fetched anew each time;
// an empty item when there is no scheme or no such item.
TSettingItem DialogItem();
// The printer's four-character model code ("3C10"), from the scheme.
QString ModelCode();
// Whether the scheme says a set is confirmed without reading the value back.
bool AffirmReadDisable();

// A standard message box; the caption is the hint title unless given.
MessageAnswer Say(const QString& text, MessageIcon icon, const QString& caption = {});

// Whether the online check writes the port it found into the current port.
enum class PortRecord { Local, CurrentPort };

// The online check: the printer's port when the spooler has it online; otherwise says that
// no printer is found and gives nothing.
std::optional<QString> CheckOnline(PortRecord record = PortRecord::Local);

// The busy check: true (after saying the printer is working) when the port's status byte
// answers 31. Ports whose status cannot be asked, and failed queries, are not busy.
bool PrinterBusy(const TUSBPrinterPort& usbPort, const QString& port);

// The online check followed by the busy check: the port when the action may go on.
std::optional<QString> CheckReady(const TUSBPrinterPort& usbPort,
                                  PortRecord record = PortRecord::Local);

// Sends a command through the current printer's driver without waiting for a reply.
Status Send(QByteArrayView command);
// Sends a command and gives the reply: the bytes the channel returned, at most replyLength
// of them. Offsets into the reply count from its first byte.
Result<QByteArray> Exchange(QByteArrayView command, int32_t replyLength);

// Converts and sends hex instruction text; a text that does not convert sends nothing.
Status SendHexText(QStringView text);


// Reads the dialog's value from the printer into value (true on success).
using ValueReader = std::function<bool(int32_t& value)>;

// The reading wrapper: the printer must be online on a USB or network port; then reads the
// value and, on success, gives it to show. A failed read says the parameter could not be
// read, unless the scheme disables read confirmation.
bool GetCurrentItemValueFromPrinterI(const ValueReader& read, int32_t& value,
                                     const std::function<void(int32_t)>& show);

// How the reading wrapper says that no printer is found: with the printer's name as caption
// and a warning, or as the online check does (hint caption, error).
enum class NotFoundBox { PrinterNameWarning, HintError };
// The reading wrapper with the missing printer said the given way.
bool GetCurrentItemValueFromPrinterI(const ValueReader& read, int32_t& value,
                                     const std::function<void(int32_t)>& show,
                                     NotFoundBox notFound);

// Reading when a dialog is shown: the waiting window is up while the wrapper runs, and a
// successful read is followed by the settling pause.
bool ReadOnShow(const std::function<bool()>& wrapper);

// After a set frame went out: the value is read back; the result the dialog shows.
struct SetConfirmation {
    bool confirmed = false; // the dialog says the set succeeded
    bool readBack = false;  // value holds what the printer gave back
    int32_t value = 0;
};
// Reads the value back and, when it was read or the scheme disables read confirmation, says
// the set succeeded. The dialog moves its control to the value (the previous one when the read
// failed) and its close button becomes "Return".
SetConfirmation ConfirmSet(const ValueReader& read);

} // namespace ps::inkjet
