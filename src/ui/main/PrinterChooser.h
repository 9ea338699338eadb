#pragma once

#include "app/MachinePrinters.h"

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace ps {

// The window of a start without a printer name: the machine's printers with their port, model
// and settings scheme; Open (or a double click, or Enter) opens the main view of the one
// chosen. With no printer it says how to add one instead of showing an empty list.
class PrinterChooser : public QDialog {
public:
    PrinterChooser(const QList<ListedPrinter>& printers, const QString& listError,
                   QWidget* parent = nullptr);

    // The printer chosen when the dialog was accepted.
    std::optional<QString> chosen() const;

private:
    void openSelected();

    QList<ListedPrinter> m_printers;
    QLabel* m_intro;
    QTableWidget* m_table = nullptr;
    QPushButton* m_open = nullptr;
    int m_chosen = -1;
};

} // namespace ps
