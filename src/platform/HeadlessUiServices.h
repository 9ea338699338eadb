#pragma once

#include "UiServices.h"

namespace ps {

// Used where no window can be shown: every box is appended to a log file when one is named,
// otherwise written to standard error, and answered with its default button.
class HeadlessUiServices : public UiServices {
public:
    explicit HeadlessUiServices(QString logPath = {});

    MessageAnswer messageBox(const QString& text, const QString& caption, MessageIcon icon,
                             MessageButtons buttons) override;
    void processMessages() override {}
    void showWaiting(const QString&) override {}
    void setWaitingText(const QString&) override {}
    void hideWaiting() override {}
    // Nobody watches: the pause still passes, on the platform clock.
    void timedPause(int64_t ms) override;

    // One record: "[caption] icon: text" with the text's line breaks kept as "\n".
    static QString formatRecord(const QString& text, const QString& caption, MessageIcon icon);

private:
    QString m_logPath;
};

} // namespace ps
