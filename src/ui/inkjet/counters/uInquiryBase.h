#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ps {

class TWebLabel;

// What the two page counter dialogs show alike: the total with its button, the explanation
// with the maker's web link, and the close button.
class TInquiryBase : public QDialog {
    Q_OBJECT
public:
    explicit TInquiryBase(QWidget* owner);

    virtual void FormShow() = 0;
    virtual void btnTPageClick() = 0;
    void btnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    // The link is shown for the maker's own printers; the explanation and caption are the
    // item's.
    void showItem();
    // The link text becomes the scheme's web address.
    void showWebAddress();

    QGroupBox* grpPage;
    QPushButton* btnTPage;
    QLineEdit* edtTPage;
    QGroupBox* grp1;
    QLabel* lblInfo;
    TWebLabel* lblWeb;
    QPushButton* btnClose;
};

} // namespace ps
