#pragma once

#include "platform/Result.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace ps {

// The margin dialog of a sub-group: the items of page 127 + G as up to eight lists, read
// from the printer when shown and set with the scheme's frames.
class TFormSetGroupItem : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxItems = 8;
    static constexpr int kPanelWidth = 170;
    static constexpr int kPanelHeight = 143;
    static constexpr int kColumnStep = 171;
    static constexpr int kRowStep = 168;
    static constexpr int kOneRowHeight = 300;
    static constexpr int kTwoRowsHeight = 468;

    explicit TFormSetGroupItem(QWidget* owner = nullptr);

    // The caption and the page of sub-group iSubGroup; a failure, "SubGroup out of index: G",
    // for a sub-group without a page (pages end at 191, sub-group 64).
    Status SetParameters(const QString& strCaption, int32_t iSubGroup);

    // Lays the dialog out for the page's items, fills the lists and reads the values.
    void FormShow();
    void ReadGroupValues();
    void btnSetClick();
    void btnCancelClick();

    uint8_t Page() const { return m_pm; }
    int32_t ItemCount() const { return m_iItems; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    int shownItems() const;
    int fittingPanelWidth() const;
    void SelectValue(QListWidget* list, int32_t index);

    uint8_t m_pm = 0;
    int32_t m_iItems = 0;

    std::array<QWidget*, kMaxItems> pnlItem{};
    std::array<QLabel*, kMaxItems> lblName{};
    std::array<QListWidget*, kMaxItems> lst{};
    QGroupBox* grp1;
    QLabel* lblInfo;
    QPushButton* btnSet;
    QPushButton* btnCancel;
};

} // namespace ps
