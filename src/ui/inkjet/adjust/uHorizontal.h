#pragma once

#include "comm/inkjet/AdjustCodings.h"

#include <QDialog>
#include <cstdint>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

namespace ps {

class TAdjustScale;
class TUSBPrinterPort;

// The vertical adjustment of an ink-jet printer: one signed value read from and set on the
// printer, and its check page. The item's Name chooses the variant when the dialog is made:
// steps of 30 units (positions 1 to 12) or the value itself (-5 to 4).
class THorizontal : public QDialog {
    Q_OBJECT
public:
    explicit THorizontal(QWidget* owner = nullptr);
    ~THorizontal() override;

    // Reads the value when the printer is on a USB port.
    void FormShow();

    bool GetItemValueFromUSBPrinterI(int32_t& iPrinterItemValue);
    bool GetCurrentItemValueFromPrinterI();

    void btnReadClick();
    void btnPrnClick();
    void btnSetClick();
    void btnReturnClick();

    inkjet::VerticalVariant variant() const { return m_variant; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QSlider* trackBar() const;
    void showValue(int32_t value);

    inkjet::VerticalVariant m_variant;
    int32_t m_iPrinterItemValue = 0;
    std::unique_ptr<TUSBPrinterPort> m_USBPort;

    QLabel* lblpValue;
    QGroupBox* grpType1; // direct variant
    QSlider* trckbrpValue;
    TAdjustScale* lblScale1;
    QGroupBox* grpType2; // step variant
    QSlider* trckbrpValue2;
    TAdjustScale* lblScale2;
    QGroupBox* grpInfo;
    QLabel* lblInfo;
    QPushButton* btnRead;
    QPushButton* btnPrn;
    QPushButton* btnSet;
    QPushButton* btnReturn;
};

} // namespace ps
