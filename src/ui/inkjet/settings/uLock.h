#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QPushButton;

namespace ps {

class TUSBPrinterPort;

// Unlocks the printer's screen lock, and unlocks and locks its paper box.
class TLock : public QDialog {
    Q_OBJECT
public:
    explicit TLock(QWidget* owner = nullptr);
    ~TLock() override;

    void btnMonitorLockClick();
    void btnPaperLockClick();
    void btnPaperBoxOpenClick();
    void btnBackClick();

private:
    // The checks, the frame, and what the user is told.
    void sendLockFrame(const QString& hexText);

    QPushButton* btnMonitorLock;
    QPushButton* btnPaperLock;
    QPushButton* btnPaperBoxOpen;
    QPushButton* btnBack;
    std::unique_ptr<TUSBPrinterPort> m_USBPort;
};

} // namespace ps
