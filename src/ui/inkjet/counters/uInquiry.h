#pragma once

#include "ui/inkjet/counters/uInquiryBase.h"

#include <cstdint>
#include <memory>

namespace ps {

class TUSBPrinterPort;

// The printer's page counters, read when the dialog is shown and again on demand.
class TInquiry : public TInquiryBase {
    Q_OBJECT
public:
    explicit TInquiry(QWidget* owner = nullptr);
    ~TInquiry() override;

    void FormShow() override;
    void btnTPageClick() override;
    // The black-cartridge counter into its hidden box; only when the dialog is shown.
    void btnPageClick();
    void lblWebClick();

    bool GetItemValueFromUSBPrinterI(int32_t& iPrinterItemValue);
    bool GetCurrentItemValueFromPrinterI();

private:
    void readCounter(int32_t counter, QLineEdit* edit);

    int32_t m_iPrinterItemValue = 0;
    std::unique_ptr<TUSBPrinterPort> m_USBPort;
    QLineEdit* edtBoxPage; // hidden
};

} // namespace ps
