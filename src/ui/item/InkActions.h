#pragma once

#include "comm/EmbeddedJobs.h"
#include "scheme/SettingItem.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace ps {

class InkWizard;
class TUSBPrinterPort;

// What the picture page does after an action.
enum class InkOutcome { Stay, Close, Terminate };

// The ink-jet maintenance actions of the item dialog's picture page: they check the printer,
// send the commands through its driver, wait in the waiting window while it works and say
// how it went. The dialog calls them and keeps only its buttons and pictures.
class InkActions {
public:
    // Shows the head serial number dialog and returns what was accepted (empty: nothing).
    using AskHeadSerial = std::function<QString()>;

    InkActions(TUSBPrinterPort& usbPort, const HoleCheckJobs& jobs, AskHeadSerial askHeadSerial);

    // The page's action button: the common checks in their order, then the action by the
    // item's Icon.
    InkOutcome Run(const TSettingItem& item);
    // The Clean button of the nozzle-check page.
    InkOutcome Clean();
    // The printer is found, online and not busy (31); with refuseNoCartridge not without
    // cartridge (57) either. What is wrong is shown.
    bool PrinterReady(bool refuseNoCartridge);
    // The first Next of a wizard: the head serial number where the model takes one, then the
    // command that opens the change. False when the click ends here.
    bool StartChange(const InkWizard& wizard);

    // The form feed after a printed nozzle check.
    bool SendFormFeed();
    // Waits in the waiting window: the first pause, then once a second for up to about 15
    // minutes while the USB status byte reads `status`. The last status read, 0 when none.
    uint8_t WaitWhileStatus(uint8_t status, int64_t firstPauseMs);


private:
    bool commonChecks(InkOutcome& stop);
    InkOutcome headCleaning();
    InkOutcome deepCleaning();
    InkOutcome bearingCleaning();
    InkOutcome nozzleCheck(const QString& name);
    InkOutcome changeHead();
    InkOutcome changeBox(const QString& stem);
    void reportChangeEnd(uint8_t lastStatus);
    // A byte command through the driver; a failure is shown.
    bool sendFrame(const QByteArray& frame);
    bool printJob(const QString& path);
    bool readStatus(uint8_t& status) const;
    // Waits `ms` of the platform clock in the waiting window (none for a second or less).
    void pause(int64_t ms);
    void sleepResponsive(int64_t ms);
    bool ask(const QString& question);
    QString model() const;

    TUSBPrinterPort& m_usbPort;
    const HoleCheckJobs& m_jobs;
    AskHeadSerial m_askHeadSerial;
    QString m_port;
};

// The printer models that take the new head's serial number.
bool ModelAsksHeadSerial(const QString& model);     // at the start: 3C10 to 3C16
bool ModelFinishesWithSerial(const QString& model); // at the end: 3C10 to 3C15

} // namespace ps
