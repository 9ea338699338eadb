#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

namespace ps {

class TAdjustScale;
class TUSBPrinterPort;

// The print-head alignment of an ink-jet printer, per print mode: a track bar read from and
// set on the printer, the check page, and on some models the result page.
class TfrmInkSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInkSet(QWidget* owner = nullptr);
    ~TfrmInkSet() override;

    // Lays the dialog out for the model and reads the value of the opening print mode.
    void FormShow();

    bool GetItemValueFromUSBPrinterI(int32_t& iPrinterItemValue);
    bool GetCurrentItemValueFromPrinterI();

    void chkDraftClick();
    void chkNormalClick();
    void chkQualityClick();
    void cbbDPIChange(int index);
    void btnPrnClick();
    void btnResultClick();
    void btnSetClick();
    void btnDefaultClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void checkBoxClick(QCheckBox* box, int32_t mode);
    void readMode();
    void printPage(const QByteArray& frame);
    // Moves the track bar to the position of a value; a value beyond its ends shows the
    // nearest end and is named under the explanation.
    void showValue(int32_t value);
    void setInfo(const QString& note);
    // The track bar for the model: its range, scale and the positions the rule fills.
    void setRange(int first, int maximum);

    int32_t m_iPrinterItemValue = 0;
    std::unique_ptr<TUSBPrinterPort> m_USBPort;

    QLabel* lbl1;
    QSlider* trckbrAdjust;
    TAdjustScale* lblAdjust;
    QCheckBox* chkDraft;
    QCheckBox* chkNormal;
    QCheckBox* chkQuality;
    QComboBox* cbbDPI;
    QGroupBox* grp1;
    QLabel* lblInfo;
    QPushButton* btnPrn;
    QPushButton* btnSet;
    QPushButton* btnResult;
    QPushButton* btnClose;
    QPushButton* btnDefault;
};

} // namespace ps
