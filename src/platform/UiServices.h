#pragma once

#include <QString>
#include <cstdint>

namespace ps {

enum class MessageIcon { None, Error, Warning, Information, Question };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

// The one seam between the program's logic and the screen. The widget implementation shows
// real message boxes; tests record what would have been shown; without a display the boxes
// are written out and answered with their default button.
class UiServices {
public:
    virtual ~UiServices() = default;

    // A modal message box; returns the button the user chose.
    virtual MessageAnswer messageBox(const QString& text, const QString& caption,
                                     MessageIcon icon,
                                     MessageButtons buttons = MessageButtons::Ok) = 0;
    // Lets timers and clicks be handled while the caller waits.
    virtual void processMessages() = 0;
    // While blocked, the windows drop the user's clicks and keys instead of acting on them:
    // an exchange with the printer is under way.
    virtual void blockInput(bool blocked) { (void)blocked; }

    // The "please wait" window with its animated dots: shown modeless while work goes on
    // (the printer's name chooses its wording), its label replaceable by step texts.
    virtual void showWaiting(const QString& printerName) = 0;
    virtual void setWaitingText(const QString& text) = 0;
    virtual void hideWaiting() = 0;
    // The same window shown modally until it closes itself after the pause.
    virtual void timedPause(int64_t ms) = 0;
};

// The answer a box gets when nobody is there to click: its first button.
inline MessageAnswer defaultAnswer(MessageButtons buttons)
{
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

} // namespace ps
