#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <cstdint>

class QGroupBox;
class QLabel;
class QPushButton;

namespace ps {

// Sends the item's own set instruction straight to the printer and shows bytes of the
// printer's reply.
class TNormalSet : public QDialog {
    Q_OBJECT
public:
    explicit TNormalSet(QWidget* owner = nullptr);

    void btnSetClick();
    void btnCancelClick();

    // The reply bytes shown so far: every confirmed set adds its own.
    QString m_iPrinterItemValue;

private:
    // Writes the bytes to the USB printer of that index (0-based).
    bool SendSettingDirect(const QByteArray& bytes, int32_t usbIndex);
    // Sends the set instruction again and reads the reply; appends the item's reply bytes to
    // text. A fault of the item's rule or of the reply's length is kept in m_replyFault.
    bool ReadSettingReply(int32_t usbIndex, QString& text);

    QLabel* lblReturnInfo;
    QLabel* lblReturn;
    QGroupBox* grpInfo;
    QLabel* lblInfo;
    QPushButton* btnSet;
    QPushButton* btnCancel;
    QString m_replyFault;
};

} // namespace ps
