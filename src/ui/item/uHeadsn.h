#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QTimer;

namespace ps {

// The small dialog in which the user types a new print head's serial number. It only collects
// and length-checks the text.
class THeadSNForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMinLength = 7;
    static constexpr int kMaxLength = 16;

    explicit THeadSNForm(QWidget* owner = nullptr);

    void tmrEnBtnTimer();
    void edtSNKeyPress(); // the Enter key
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refuse();

    QLineEdit* edtSN;
    QPushButton* btnOK;
    QTimer* tmrEnBtn; // every second: OK follows the length typed so far
};

} // namespace ps
