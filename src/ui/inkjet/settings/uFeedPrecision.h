#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

namespace ps {

// Reads and sets the paper feed adjustment, per feed distance mode on the models that have
// modes, and prints the feed check page.
class TFormFeedPrecision : public QDialog {
    Q_OBJECT
public:
    explicit TFormFeedPrecision(QWidget* owner = nullptr);

    void FormShow();
    void btnReadClick();
    void btnPrnClick();
    void btnSetClick();
    void btnDefaultClick();
    void cbbDistanceChange();
    void btnCloseClick();

    // One value per feed distance mode; -1 where a mode's read failed.
    std::vector<int32_t> m_SubItemValue;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool ReadFeedValues();
    int32_t selectedMode() const;
    // Moves the track bar to a value; one it cannot show puts it at the nearer end and the
    // info label says so.
    void showValue(int32_t value);

    QString m_model;
    QString m_explain;
    int32_t m_default = 0;
    QSlider* trckbrAdjust;
    QLabel* lblAdjust;
    QComboBox* cbbDistance;
    QLabel* lblFeedDistance;
    QLabel* lbl1;
    QGroupBox* grp1;
    QLabel* lblInfo;
    QPushButton* btnRead;
    QPushButton* btnPrn;
    QPushButton* btnSet;
    QPushButton* btnClose;
    QPushButton* btnDefault;
};

} // namespace ps
