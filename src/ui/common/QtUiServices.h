#pragma once

#include "platform/UiServices.h"

#include <memory>

class QMessageBox;
class QObject;
class QWidget;

namespace ps {

class TfrmWaiting;

// The message box the user sees for a request: the caption, the text (Windows line breaks
// made plain), the icon, and the buttons with the program's own captions for OK and Cancel.
std::unique_ptr<QMessageBox> MakeMessageBox(const QString& text, const QString& caption,
                                            MessageIcon icon, MessageButtons buttons,
                                            QWidget* owner);

// The user interface's answer to the program's requests: real message boxes, the event loop,
// the waiting window.
class QtUiServices : public UiServices {
public:
    QtUiServices();
    ~QtUiServices() override;

    MessageAnswer messageBox(const QString& text, const QString& caption, MessageIcon icon,
                             MessageButtons buttons) override;
    void processMessages() override;
    void blockInput(bool blocked) override;
    void showWaiting(const QString& printerName) override;
    void setWaitingText(const QString& text) override;
    void hideWaiting() override;
    void timedPause(int64_t ms) override;

    TfrmWaiting* waitingWindow() const { return m_waiting.get(); }

private:
    std::unique_ptr<TfrmWaiting> m_waiting;
    std::unique_ptr<QObject> m_inputFilter;
};

} // namespace ps
