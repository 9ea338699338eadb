#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ps {

// Reads the printer's firmware version through the driver channel: "V0102.0005 2025-08-01".
// False when the channel fails or the reply is shorter than eight bytes.
bool ReadFirmwareVersion(QString& version);

// Shows the printer's firmware version.
class TFormFirewareVersion : public QDialog {
    Q_OBJECT
public:
    explicit TFormFirewareVersion(QWidget* owner = nullptr);

    void FormShow();
    void btnUpdateClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* lbl1;
    QLineEdit* edtFirewareVersion;
    QPushButton* btnUpdate;
    QPushButton* btnClose;
};

} // namespace ps
