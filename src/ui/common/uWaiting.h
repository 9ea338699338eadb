#pragma once

#include <QDialog>

class QLabel;
class QTimer;

namespace ps {

// The small "please wait" window with animated dots: shown modeless while work goes on, or
// modally as a pause that closes itself.
class TfrmWaiting : public QDialog {
    Q_OBJECT
public:
    // The printer's name chooses the wording: names with "IP" at characters 10 and 11 are
    // network printers at work, the others are being read.
    explicit TfrmWaiting(const QString& printerName, QWidget* owner = nullptr);

    // The dots for a step: ". " repeated step times (0 to 6).
    static QString dotsFor(int step);

    // Work in several steps says which step it is at.
    void SetWaitingText(const QString& text);
    // A timed pause: the window closes itself this long after it is shown.
    void CloseAfter(int ms);

    void tmrWaitingTimer();
    void tmrCloseTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* lblWaiting;
    QLabel* lblDot;
    QTimer* tmrWaiting; // 500 ms: the next dots
    QTimer* tmrClose;   // closes the window; set for a timed pause

    int m_nWaitingDot = 0;
};

} // namespace ps
