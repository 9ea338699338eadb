#pragma once

#include "SettingItem.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

namespace ps {

// The global parameters of a scheme (its GlobalSettings section).
struct TTagSections {
    int32_t MenuVersion = 0;
    QString PrinterName;
    uint32_t nSectionCount = 0;
    std::vector<TSettingSection> Section;
    QString InstructionTail;
    QString EnterInstruction;
    QString SaveInstruction;
    QString InstructionGetValueClass;
    bool AffirmReadDisable = false;
    int32_t ReadOnLastFail = 0;
    int32_t TimeOutItem = 0;
    int32_t TimeOutPage = 0;
    QByteArray ReturnPrefix;
    uint32_t WriteReadDelay = 0;
    uint32_t ReadMenuDelay = 0;
    uint32_t SleepBeforeRead = 0;
    bool ClearBeforeReadMenu = false;
    bool MultiReadRetry = false;
    uint32_t CleanSleeptime = 0;
    uint32_t DeepcleanSleeptime = 0;
    uint32_t NewPrinterSleeptime = 0;
    uint32_t RollercleanTime = 0;
    uint32_t ChangeHeadTime = 0;
    uint32_t ChangeBoxTime = 0;
    uint32_t DeepcleanIntervaltime = 0;
    QDateTime LastDeepcleantime;
    QString DriverVersion;
    QString WebAddress;
    int32_t LenBM = 0;
    int32_t LenLock = 0;
    QString SettingCommand;
    QString PrinterType;
    // The two-byte parameter of the screen unlock frame, as hex text ("5A A5").
    QString ScreenUnlockCode;
};

} // namespace ps
