#pragma once

#include "Platform.h"
#include "UiServices.h"

#include <QList>
#include <QStringList>

namespace ps {

// Keeps every message box instead of showing it; answers with a chosen answer or the default.
class RecordingUiServices : public UiServices {
public:
    struct Box {
        QString text;
        QString caption;
        MessageIcon icon;
        MessageButtons buttons;
    };

    MessageAnswer messageBox(const QString& text, const QString& caption, MessageIcon icon,
                             MessageButtons buttons) override
    {
        boxes.append({text, caption, icon, buttons});
        return nextAnswers.isEmpty() ? defaultAnswer(buttons) : nextAnswers.takeFirst();
    }
    void processMessages() override { ++processCalls; }
    void blockInput(bool blocked) override { inputBlocks.append(blocked); }
    void showWaiting(const QString& printerName) override
    {
        waiting.append(QStringLiteral("show ") + printerName);
    }
    void setWaitingText(const QString& text) override { waiting.append(QStringLiteral("text ") + text); }
    void hideWaiting() override { waiting.append(QStringLiteral("hide")); }
    // A pause passes on the platform clock, as on the screen.
    void timedPause(int64_t ms) override
    {
        waiting.append(QStringLiteral("pause %1").arg(ms));
        Platform::clock().sleepMs(ms);
    }

    QList<Box> boxes;
    QStringList waiting;
    QList<MessageAnswer> nextAnswers;
    int processCalls = 0;
    QList<bool> inputBlocks; // each change, in order
};

} // namespace ps
