#pragma once

#include "UiServices.h"

#include <QList>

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

    QList<Box> boxes;
    QList<MessageAnswer> nextAnswers;
    int processCalls = 0;
};

} // namespace ps
