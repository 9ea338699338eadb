#pragma once

#include <QDialog>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ps {

// The margin dialog of the card and certificate-book forms: top margin, height of the opened
// certificate book (typed, or measured by the printer), left margin and copy ability, read
// and set with fixed frames.
class TfrmInvoiceType_SetGruop : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFullWidth = 710;
    static constexpr int kPanelGap = 5;
    // The waiting window stays up this long while the printer measures.
    static constexpr int64_t kDetectionPauseMs = 8000;

    explicit TfrmInvoiceType_SetGruop(QWidget* owner = nullptr);

    // The layout for the chosen form type: 3 (card) without the height panel, 4 (certificate
    // book) with it; any other keeps the layout of the last opening.
    void ArrangePanels(int32_t chosenIndex);

    // Fills the lists and reads the printer's values (btnReadClick).
    void FormShow();
    void btnReadClick();
    void btnDetectClick();
    void btnSetClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void placePanels(bool withHeight);
    bool heightShown() const;

    QWidget* pnlItem1;
    QLabel* lblName1;
    QListWidget* lst1;
    QWidget* pnlItem2;
    QLabel* lblName2;
    QLineEdit* medt1;
    QLabel* lblMm;
    QPushButton* btnDetect;
    QWidget* pnlItem3;
    QLabel* lblName3;
    QListWidget* lst3;
    QWidget* pnlItem4;
    QLabel* lblName4;
    QListWidget* lst4;
    QGroupBox* grp1;
    QLabel* lblInfo;
    QPushButton* btnSet;
    QPushButton* btnCancel;
    QPushButton* btnRead; // never shown: its handler runs when the dialog is shown
};

} // namespace ps
