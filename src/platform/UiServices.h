#pragma once

#include <QString>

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
};

// The answer a box gets when nobody is there to click: its first button.
inline MessageAnswer defaultAnswer(MessageButtons buttons)
{
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

} // namespace ps
