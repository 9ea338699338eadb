/*
 * Gives fuzz targets a user interface that shows nothing, never waits and answers a message box at
 * once with the default of its buttons.
 */
#pragma once

#include "platform/Platform.h"

namespace ps::fuzz {

// Message boxes go nowhere while fuzzing.
class SilentUi : public UiServices {
public:
    MessageAnswer messageBox(const QString&, const QString&, MessageIcon,
                             MessageButtons buttons) override
    {
        return defaultAnswer(buttons);
    }
    void processMessages() override {}
    void showWaiting(const QString&) override {}
    void setWaitingText(const QString&) override {}
    void hideWaiting() override {}
    void timedPause(int64_t) override {}
};

inline void installSilentUi()
{
    // The static's initializer runs once per process, so calling this for every input is cheap.
    static const bool once = [] {
        Platform::setUi(std::make_unique<SilentUi>());
        return true;
    }();
    (void)once;
}

} // namespace ps::fuzz
