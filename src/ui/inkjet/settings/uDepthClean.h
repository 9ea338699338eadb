#pragma once

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace ps {

// The three-step deep cleaning of the print head (models 3C12 and 3C15): cleaning, a
// cleaning page printed from the job the program carries, cleaning again.
class TForm_DepthClean : public QDialog {
    Q_OBJECT
public:
    explicit TForm_DepthClean(QWidget* owner = nullptr);

    void FormShow();
    void btnSetClick();
    void btnCloseClick();

    // The item's Name, which is also the name of its print job; set before the dialog shows.
    QString item_name;
    // Where the job was written; empty when the program has no job of that name.
    QString m_DepthWash_prn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A working step's label, which stays 10 ms before the work goes on.
    void showStep(const QString& text);
    // A failure's label, whose own pause follows.
    void showLabel(const QString& text);

    QScrollArea* scbox_pic;
    QLabel* picture;
    QGroupBox* grp1;
    QLabel* lblInfo;
    QPushButton* btnSet;
    QPushButton* btnClose;
};

} // namespace ps
