#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;

namespace ps {

class TUSBPrinterPort;

// Shows the printer's internal clock and sets it from the computer's clock.
class TTime : public QDialog {
    Q_OBJECT
public:
    explicit TTime(QWidget* owner = nullptr);
    ~TTime() override;

    void FormShow();
    // Reads the clock and shows it; the panel stays as it was when the read fails.
    bool GetItemValueFromUSBPrinterI(int32_t& iPrinterItemValue);
    void btnGetDateClick();
    void btnSetDateClick();
    void btnReturnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showTime(const QString& text);
    QLabel* lblDateInfo;
    QLabel* pnlDate;
    QLabel* lblWeb;
    QPushButton* btnSetDate;
    QPushButton* btnGetDate;
    QPushButton* btnReturn;
    std::unique_ptr<TUSBPrinterPort> m_USBPort;
};

} // namespace ps
