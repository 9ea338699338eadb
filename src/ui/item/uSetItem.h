#pragma once

#include "ui/item/InkWizard.h"
#include "comm/EmbeddedJobs.h"
#include "scheme/SettingItem.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;

namespace ps {

class InkActions;
class TUSBPrinterPort;
struct SetItemOutcome;
class TWebLabel;

// Nothing chosen.
inline constexpr int32_t kNoValueChosen = INT32_MIN;

// The dialog for one settings item of the current page: radio buttons (show mode 0) or a
// list (show mode 1) of the item's values, read from and set on the printer; or the picture
// page of an ink-jet maintenance function (show mode 2).
class TfrmSetItem : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSetItem(QWidget* owner = nullptr);
    ~TfrmSetItem() override;

    // Builds the page, then reads and shows the printer's value (unless it is a maintenance
    // function). Runs each time the dialog is shown.
    void FormShow();
    void BuildPage();
    bool ReadCurrentValue();
    void ShowValue(int32_t value);

    void rg1Click(int index);
    void lst2Click();
    void btnSetClick();
    void btnDefaultClick();
    void btnCancelClick();
    void lblWebClick();

    // The picture page: its action, the wizard's Next and Back, and the nozzle-check page's
    // Clean button.
    void btnInksetClick();
    void btnNextClick();
    void btnBackClick();
    void btnCleanClick();
    // Shows step `step` (0: the page before the walk) of `wizard` as the walk shows it, with
    // nothing sent to the printer and no serial number asked: for pictures of every step,
    // also of a stem no item of the scheme names.
    void ShowWizardStep(const InkWizard& wizard, int step);

    // The item this dialog works on, fetched again for every decision.
    TSettingItem Item() const;
    // The selected radio button or list entry, or -1.
    int32_t SelectedPosition() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Escape is the Cancel button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    int32_t selectedListRow() const;
    void orderTabs();
    void focusChoice();
    void layoutPanels();
    void setFormHeight(int height);
    void growPanelTo(QWidget* panel, int minimum);
    void showPicturePage(const QString& stem, const QString& icon);
    void showWizardButtons();
    void showPicture(const QString& name);
    void showWizardStep(const WizardView& view);
    void finishInkAction(int outcome);
    void reportSetOutcome(const TSettingItem& item, const SetItemOutcome& outcome);
    // The closing steps of Cancel and of the dialog's end: the change steps of the head and
    // cartridge functions are ended on the printer.
    void endChangeStep();

    int32_t m_iValueIndex = kNoValueChosen;
    int32_t m_iShowMode = 0;
    int32_t m_count = 0;
    HoleCheckJobs m_HoleCheckJobs;
    std::unique_ptr<TUSBPrinterPort> m_USBPort;
    bool m_bHasSetPrinter = false;
    std::unique_ptr<InkActions> m_inkActions;
    std::optional<InkWizard> m_wizard; // the picture page's wizard, if its stem has one
    WizardView m_wizardView;
    bool m_wizardStarted = false; // Next no longer says Start
    int32_t m_iPrinterItemValue = 0;

    bool m_updatingSelection = false;
    bool m_closingFailureShown = false;
    QWidget* m_visibleType = nullptr;

    QWidget* pnlTop;
    QWidget* pnlType1;
    QGroupBox* rg1;
    QButtonGroup* rg1Buttons;
    QWidget* pnlType2;
    QLabel* lbl1;
    QListWidget* lst2;
    QWidget* pnlType3;
    QScrollArea* tsb3;
    QLabel* tsb3Picture;
    QWidget* pnlInfo;
    QGroupBox* grp1;
    QLabel* lblInfo;
    TWebLabel* lblWeb;
    QWidget* pnlBottom;
    QPushButton* btnSet;
    QPushButton* btnCancel;
    QPushButton* btnDefault;
    QPushButton* btnInkset;
    QPushButton* btnBack;
    QPushButton* btnNext;
    QPushButton* btnClean;
};

} // namespace ps
