/*
 * Runs ink-jet maintenance: cleanings, nozzle checks, and the start and end of head and cartridge
 * changes. Run makes the common checks and dispatches on the item's icon, while Clean and
 * StartChange are entered separately. PrinterReady stores the port name in m_port, and the later
 * status polls depend on it, so it has to come before a wait. Commands go out through the driver,
 * and the waits poll the USB status byte while the windows stay responsive. The returned
 * InkOutcome tells the page whether to stay, close or terminate.
 */
#include "InkActions.h"

#include "ui/common/FormSupport.h"
#include "ui/item/InkWizard.h"
#include "comm/inkjet/MaintenanceFrames.h"
#include "comm/DriverChannel.h"
#include "comm/ExchangeGuard.h"
#include "comm/HeadSerial.h"
#include "comm/RawJobs.h"
#include "comm/SpoolerQueries.h"
#include "comm/TimeDataRecord.h"
#include "comm/USBPrinterPort.h"
#include "messages/MessageTable.h"
#include "platform/OwnFiles.h"
#include "platform/Platform.h"
#include "platform/TextCodec.h"
#include "scheme/ProcessValues.h"
#include "scheme/SchemeOptions2.h"
#include "ui/item/uHeadsn.h"

#include <algorithm>

namespace ps {

namespace {

// Values of the USB status byte. The first and the last are tested before an action starts; the
// three between them are the states a wait sits through, and the last is tested again when a
// change ends.
constexpr uint8_t kBusy = 31;
constexpr uint8_t kCleaning = 42;
constexpr uint8_t kHeadChange = 44;
constexpr uint8_t kCartridgeChange = 46;
constexpr uint8_t kNoCartridge = 57;
// With one second before each poll this gives 901 seconds, a little over 15 minutes, on top of the
// first pause.
constexpr int kStatusPolls = 901;
constexpr uint32_t kTimeDataBytes = 100;
// 16 shifted left by 20 is 16,777,216 bytes, the limit given when a nozzle check job is read into
// memory.
constexpr qint64 kMaxJobBytes = qint64(16) << 20;
constexpr int64_t kPollSliceMs = 100; // the waiting window's dots move between slices

void hint(const QString& text, MessageIcon icon)
{
    Platform::ui().messageBox(text, MessageTable.HintTitle, icon);
}

// Compares whole strings, case included, so "3C10" matches but "3C10A" or "3c10" does not.
bool modelIn(const QString& model, std::initializer_list<const char16_t*> models)
{
    return std::any_of(models.begin(), models.end(),
                       [&](const char16_t* m) { return model == QStringView(m); });
}

// Gives an empty text when the record cannot be read. The 100 bytes have room for at most 50
// UTF-16 units.
QString readTimeData()
{
    QByteArray stored;
    if (!GetPrinterTimeData(CurrentPrinter, stored, kTimeDataBytes))
        return {};
    return fromUtf16LEUntilNul(stored);
}

void writeTimeData(const QString& text)
{
    SetPrinterTimeData(CurrentPrinter, text, kTimeDataBytes);
}

// The machine's wall-clock time.
QDateTime localNow()
{
    return LocalWallClock(Platform::clock());
}

} // namespace

// Model 3C16 is in this list but not in the next one: its serial number is asked for at the start,
// yet its change ends with the fixed finish command.
bool ModelAsksHeadSerial(const QString& model)
{
    return modelIn(model, {u"3C10", u"3C11", u"3C12", u"3C13", u"3C14", u"3C15", u"3C16"});
}

bool ModelFinishesWithSerial(const QString& model)
{
    return modelIn(model, {u"3C10", u"3C11", u"3C12", u"3C13", u"3C14", u"3C15"});
}

// The port and the jobs are kept as references, so both must outlive this object.
InkActions::InkActions(TUSBPrinterPort& usbPort, const HoleCheckJobs& jobs,
                       AskHeadSerial askHeadSerial)
    : m_usbPort(usbPort), m_jobs(jobs), m_askHeadSerial(std::move(askHeadSerial))
{
}

// Without a loaded scheme the model is empty and matches neither model list, so no serial number
// is asked for or sent.
QString InkActions::model() const
{
    return SchemeOptions ? SchemeOptions->GlobalInfos().SettingCommand : QString();
}

bool InkActions::readStatus(uint8_t& status) const
{
    // Only a USB printer has a status byte to poll; a network printer is not asked.
    return m_port.contains(u"USB") && m_usbPort.GetPrinterStatusByte(m_port, status);
}

// An online printer whose status byte cannot be read counts as ready, since a network printer has
// none to give. The busy and cartridge tests apply only to a status that was really read.
bool InkActions::PrinterReady(bool refuseNoCartridge)
{
    QString port;
    bool online = false;
    GetPrinterPort(CurrentPrinter, port, online);
    if (!online) {
        hint(MessageTable.PrinterNotFound, MessageIcon::Error);
        return false;
    }
    m_port = port;
    uint8_t status = 0;
    if (readStatus(status)) {
        if (status == kBusy) {
            hint(MessageTable.WaitingForPrinterWork, MessageIcon::Error);
            return false;
        }
        if (refuseNoCartridge && status == kNoCartridge) {
            hint(MessageTable.mNoInkBox, MessageIcon::Error);
            return false;
        }
    }
    return true;
}

// On false, stop holds the outcome to return: Terminate when the spooler cannot open the printer,
// otherwise Stay. After true it has no meaning for the caller.
bool InkActions::commonChecks(InkOutcome& stop)
{
    Spooler& spooler = Platform::spooler();
    if (!spooler.canOpen(CurrentPrinter)) {
        stop = InkOutcome::Terminate;
        return false;
    }
    stop = InkOutcome::Stay;
    // Only a job list that was obtained and is not empty blocks the action; a query without an
    // answer lets it go on.
    if (const auto jobs = spooler.jobStatuses(CurrentPrinter, 0, 10); jobs && !jobs->isEmpty()) {
        hint(MessageTable.mPrintQueue, MessageIcon::Error);
        return false;
    }
    return PrinterReady(true);
}

InkOutcome InkActions::Run(const TSettingItem& item)
{
    InkOutcome stop = InkOutcome::Stay;
    if (!commonChecks(stop))
        return stop;
    const QString& icon = item.Icon;
    if (icon == u"Ink_Clean")
        return headCleaning();
    if (icon == u"Ink_Deepclean")
        return deepCleaning();
    if (icon == u"Ink_Bearing_Clean")
        return bearingCleaning();
    if (icon == u"Ink_Holecheck")
        return nozzleCheck(item.Name);
    if (icon == u"Ink_Changehead")
        return changeHead();
    // Drops the first four characters, so "Ink_ChangeboxA" becomes "ChangeboxA", the form that
    // changeBox compares with.
    if (icon == u"Ink_Changebox")
        return changeBox(item.Name.mid(4));
    return InkOutcome::Stay;
}

InkOutcome InkActions::headCleaning()
{
    const QString stored = readTimeData();
    if (!sendFrame(inkjet::HeadCleaningFrame()))
        return InkOutcome::Close;
    // With the 4000 ms first pause and the second before each poll, the first status is read about
    // 6 seconds after the command. The wait ends at the first status other than cleaning, so
    // polling before the printer has switched to it would end the wait at once.
    Platform::clock().sleepMs(1000);
    WaitWhileStatus(kCleaning, 4000);
    hint(MessageTable.CleanFinish, MessageIcon::Information);
    // Only a cleaning that was sent is counted.
    writeTimeData(TimeDataAfterCleaning(stored));
    return InkOutcome::Close;
}

InkOutcome InkActions::deepCleaning()
{
    const QDateTime now = localNow();
    const QString stored = readTimeData();
    const uint32_t interval =
        SchemeOptions ? SchemeOptions->GlobalInfos().DeepcleanIntervaltime : 0;
    // Tested before the question, so the user is not asked to confirm a cleaning that would then
    // be refused.
    if (DeepCleanTooSoon(stored, now, interval)) {
        hint(MessageTable.DeepCleanInterval, MessageIcon::Information);
        return InkOutcome::Stay;
    }
    if (!ask(MessageTable.DeepClean))
        return InkOutcome::Stay;
    if (!sendFrame(inkjet::DeepCleaningFrame()))
        return InkOutcome::Close;
    Platform::clock().sleepMs(1000);
    WaitWhileStatus(kCleaning, 4000);
    hint(MessageTable.DeepCleanFinish, MessageIcon::Information);
    // Records the time taken on entry, the same one the interval was tested with, and not the
    // moment the cleaning ended.
    writeTimeData(TimeDataAfterDeepCleaning(stored, now));
    return InkOutcome::Close;
}

InkOutcome InkActions::bearingCleaning()
{
    if (!ask(MessageTable.BearingClean))
        return InkOutcome::Stay;
    sendFrame(inkjet::BearingCleaningFrame());
    return InkOutcome::Close;
}

// The item's name selects the sequence. Some names print a job file, wait, send the check frame,
// wait again and feed the paper out; others only print or only send a frame. A name not listed
// goes to PrintRawJob with no data. After the user agrees the page closes whether the steps
// succeed or not.
InkOutcome InkActions::nozzleCheck(const QString& name)
{
    if (!ask(MessageTable.Holecheck))
        return InkOutcome::Stay;
    // Each step runs only when the one before went through.
    if (name == u"Ink_Holecheck3C10") {
        if (printJob(m_jobs.holeCheck3C10_2)) {
            pause(8000);
            if (sendFrame(inkjet::NozzleCheckFrame())) {
                pause(5000);
                SendFormFeed();
            }
        }
    } else if (name == u"Ink_Holecheck3C13") {
        if (printJob(m_jobs.holeCheck3C13)) {
            pause(7000);
            if (sendFrame(inkjet::NozzleCheckFrame())) {
                pause(7000);
                SendFormFeed();
            }
        }
    } else if (name == u"Ink_Holecheck3C18") {
        printJob(m_jobs.holeCheck3C18);
    } else if (name == u"Ink_Holecheck3C17") {
        printJob(m_jobs.holeCheck3C17);
    } else if (name == u"Ink_Holecheck3C16") {
        sendFrame(inkjet::NozzleCheckFrame());
    } else if (name == u"Ink_Holecheck3C12" || name == u"Ink_Holecheck3C15") {
        sendFrame(inkjet::NozzleCheck3C12Frame());
    } else if (!PrintRawJob(CurrentPrinter, nullptr, 0)) {
        // printJob and sendFrame show their own failures; this direct call of PrintRawJob needs
        // its own message.
        hint(MessageTable.SetPrinterFail, MessageIcon::Warning);
    }
    return InkOutcome::Close;
}

InkOutcome InkActions::changeHead()
{
    // Cancel is not silent here: the printer is told to abandon the change that StartChange
    // opened.
    if (!ask(MessageTable.StarorCancel)) {
        SendHexCommand(QLatin1String(inkjet::kAbandonHeadChangeHex));
        return InkOutcome::Close;
    }
    bool sent = false;
    if (ModelFinishesWithSerial(model())) {
        // HeadSerialNumber was filled by StartChange and is tested again before it goes into the
        // command. If it is refused, nothing is sent and the page stays open.
        if (!HeadSerialAcceptable(HeadSerialNumber)) {
            hint(MessageTable.HeadSNError, MessageIcon::Error);
            return InkOutcome::Stay;
        }
        sent = SendHexCommand(HeadChangeFinishCommand(HeadSerialNumber));
    } else {
        sent = SendHexCommand(QLatin1String(inkjet::kFinishHeadChangeHex));
    }
    if (sent)
        reportChangeEnd(WaitWhileStatus(kHeadChange, 2000));
    return InkOutcome::Close;
}

InkOutcome InkActions::changeBox(const QString& stem)
{
    // The two kinds end with different frames, and only this kind is sent a leave frame when the
    // user cancels.
    const bool secondKind = stem == u"ChangeboxA" || stem == u"ChangeboxB";
    if (!ask(MessageTable.StarorCancel)) {
        if (secondKind)
            sendFrame(inkjet::CartridgeChangeLeaveFrame());
        return InkOutcome::Close;
    }
    if (sendFrame(inkjet::CartridgeChangeEndFrame(secondKind)))
        reportChangeEnd(WaitWhileStatus(kCartridgeChange, 2000));
    return InkOutcome::Close;
}

// The status that ended the wait decides the message. Anything but the no-cartridge status counts
// as finished, including the 0 that a network printer gives because it has no status to read.
void InkActions::reportChangeEnd(uint8_t lastStatus)
{
    if (lastStatus == kNoCartridge)
        hint(MessageTable.mNoInkBox, MessageIcon::Error);
    else
        hint(MessageTable.InkFinish, MessageIcon::Information);
}

InkOutcome InkActions::Clean()
{
    // A missing cartridge does not stop this cleaning, and the queue is not looked at as it is in
    // Run. The call also sets m_port for the wait below.
    if (!PrinterReady(false))
        return InkOutcome::Stay;
    if (!ask(MessageTable.Clean))
        return InkOutcome::Stay;
    if (sendFrame(inkjet::HeadCleaningFrame())) {
        Platform::clock().sleepMs(1000);
        WaitWhileStatus(kCleaning, 4000);
        hint(MessageTable.CleanFinish, MessageIcon::Information);
    }
    return InkOutcome::Close;
}

bool InkActions::StartChange(const InkWizard& wizard)
{
    if (wizard.changesHead()) {
        if (ModelAsksHeadSerial(model())) {
            // Kept in HeadSerialNumber because changeHead needs it when the change ends. Without a
            // callback it is set to empty, which replaces a number left from an earlier change.
            HeadSerialNumber = m_askHeadSerial ? m_askHeadSerial() : QString();
            if (!HeadSerialAcceptable(HeadSerialNumber)) {
                hint(MessageTable.HeadSNError, MessageIcon::Error);
                return false;
            }
        }
        SendHexCommand(QLatin1String(inkjet::kStartHeadChangeHex));
    } else if (wizard.opensCartridgeChange()) {
        SendHexCommand(QLatin1String(inkjet::kStartCartridgeChangeHex));
    }
    return true;
}

bool InkActions::SendFormFeed()
{
    return sendFrame(QByteArray(1, '\x0C'));
}

bool InkActions::sendFrame(const QByteArray& bytes)
{
    int32_t replyLength = 0;
    // No reply is wanted: the length is 0, and the single byte only gives the call an address to
    // pass.
    char reply[1];
    if (DriverWriteAndRead(CurrentPrinter, bytes, replyLength, reply, 0))
        return true;
    hint(MessageTable.SetPrinterFail, MessageIcon::Warning);
    return false;
}

bool InkActions::printJob(const QString& path)
{
    // A job that was never written, or cannot be read back, is not printed half.
    if (!path.isEmpty()) {
        const Result<QByteArray> job = ReadRegularFile(path, kMaxJobBytes, false);
        if (job && PrintRawJob(CurrentPrinter, job->constData(), job->size()))
            return true;
    }
    hint(MessageTable.SetPrinterFail, MessageIcon::Warning);
    return false;
}

// Returns at once with 0 when the exchange guard is not obtained, without showing the window.
// Otherwise it polls until the status changes, cannot be read or the polls run out. In a cartridge
// change the readings 46, 46, 57 end the wait at the third poll and return 57, which
// reportChangeEnd shows as a missing cartridge.
uint8_t InkActions::WaitWhileStatus(uint8_t status, int64_t firstPauseMs)
{
    const ExchangeGuard guard;
    if (!guard.held())
        return 0;
    UiServices& ui = Platform::ui();
    ui.showWaiting(CurrentPrinter);
    sleepResponsive(firstPauseMs);
    uint8_t last = 0;
    for (int poll = 0; poll < kStatusPolls; ++poll) {
        sleepResponsive(1000);
        uint8_t now = 0;
        // A failed read ends the wait but keeps the last status that was read, so the result is 0
        // only if none was read or the byte itself was 0.
        if (!readStatus(now))
            break;
        last = now;
        if (now != status)
            break;
    }
    ui.hideWaiting();
    return last;
}

void InkActions::pause(int64_t ms)
{
    const ExchangeGuard guard;
    if (!guard.held())
        return;
    UiServices& ui = Platform::ui();
    ui.showWaiting(CurrentPrinter);
    sleepResponsive(ms);
    ui.hideWaiting();
}

// The clock's time passes in slices, and the windows are served between them.
void InkActions::sleepResponsive(int64_t ms)
{
    Clock& clock = Platform::clock();
    UiServices& ui = Platform::ui();
    // Serves the windows once before any time passes, so that a waiting window just shown can be
    // painted before the first slice.
    clock.sleepMs(0);
    ui.processMessages();
    while (ms > 0) {
        // The last slice is cut to what is left: 250 ms passes as 100, 100 and 50.
        const int64_t slice = std::min(ms, kPollSliceMs);
        clock.sleepMs(slice);
        ms -= slice;
        ui.processMessages();
    }
}

// Only the Ok answer counts as consent; any other answer is taken as a refusal.
bool InkActions::ask(const QString& question)
{
    return Platform::ui().messageBox(question, MessageTable.HintTitle, MessageIcon::Information,
                                     MessageButtons::OkCancel) == MessageAnswer::Ok;
}

} // namespace ps
