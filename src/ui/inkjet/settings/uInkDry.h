#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

namespace ps {

class TUSBPrinterPort;

// Reads and sets the ink drying wait, 0 to 2 seconds in steps of half a second.
class TInkDry : public QDialog {
    Q_OBJECT
public:
    explicit TInkDry(QWidget* owner = nullptr);
    ~TInkDry() override;

    void FormShow();
    // The position the printer holds, after the online and busy checks.
    bool GetItemValueFromUSBPrinterI(int32_t& iPrinterItemValue);
    // The reading wrapper; on success the track bar moves to the value.
    bool GetCurrentItemValueFromPrinterI();
    void btnReadClick();
    void btnSetClick();
    void btnReturnClick();

    int32_t m_iPrinterItemValue = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QSlider* trckbrTime;
    QLabel* lblTitle;
    QGroupBox* grpInfo;
    QLabel* lblInfo;
    QPushButton* btnSet;
    QPushButton* btnRead;
    QPushButton* btnReturn;
    std::unique_ptr<TUSBPrinterPort> m_USBPort;
};

} // namespace ps
