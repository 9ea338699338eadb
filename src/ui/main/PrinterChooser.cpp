/*
 * Lists the machine's printers in a table and hands back the name of the one the user opens. The
 * constructor builds either the table with an Open button or, when listing failed or found
 * nothing, a message with Close alone. Table rows stand for positions in the stored printer list,
 * so the table must stay unsorted. Opening a row records its number and accepts the dialog; the
 * caller asks for the name once the dialog has ended.
 */
#include "PrinterChooser.h"

#include "ui/common/Mnemonics.h"
#include "messages/DesignCaptions.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ps {

namespace {

// Gives the scheme file's name without its folder, so "/a/b/x.ini" shows as "x.ini"; a printer
// with an empty path shows the reason it has no scheme.
QString schemeText(const ListedPrinter& printer)
{
    return printer.schemePath.isEmpty()
               ? DesignCaptions.ChooserNoScheme.arg(printer.whyNoScheme)
               : QFileInfo(printer.schemePath).fileName();
}

} // namespace

PrinterChooser::PrinterChooser(const QList<ListedPrinter>& printers, const QString& listError,
                               QWidget* parent)
    : QDialog(parent), m_printers(printers)
{
    setObjectName(QStringLiteral("PrinterChooser"));
    setWindowTitle(DesignCaptions.ChooserCaption);
    auto* layout = new QVBoxLayout(this);

    m_intro = new QLabel(this);
    m_intro->setObjectName(QStringLiteral("lblIntro"));
    m_intro->setWordWrap(true);
    m_intro->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_intro);

    auto* buttons = new QDialogButtonBox(this);
    // An error takes precedence: even if some printers were found, only its message is shown. On
    // this branch m_table and m_open stay null, so later code must test them before use.
    if (!listError.isEmpty() || printers.isEmpty()) {
        m_intro->setText(listError.isEmpty() ? DesignCaptions.ChooserNoPrinters
                                             : DesignCaptions.ChooserListFailed.arg(listError));
    } else {
        m_intro->setText(DesignCaptions.ChooserIntro);
        m_table = new QTableWidget(int(printers.size()), 4, this);
        m_table->setObjectName(QStringLiteral("tblPrinters"));
        m_table->setHorizontalHeaderLabels({DesignCaptions.ChooserPrinter, DesignCaptions.ChooserPort,
                                            DesignCaptions.ChooserModel,
                                            DesignCaptions.ChooserScheme});
        m_table->setAccessibleName(DesignCaptions.ChooserIntro);
        m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_table->setSelectionMode(QAbstractItemView::SingleSelection);
        m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_table->verticalHeader()->hide();
        m_table->horizontalHeader()->setStretchLastSection(true);
        for (int row = 0; row < printers.size(); ++row) {
            const ListedPrinter& printer = printers[row];
            const QString port = printer.offline ? DesignCaptions.ChooserOffline.arg(printer.port)
                                                 : printer.port;
            // The order must match the header labels above, as cells are placed by column number.
            const QString cells[] = {printer.name, port, printer.model, schemeText(printer)};
            for (int column = 0; column < 4; ++column)
                m_table->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
        m_table->resizeColumnsToContents();
        m_intro->setBuddy(m_table);
        layout->addWidget(m_table);
        m_open = buttons->addButton(DesignCaptions.ChooserOpen, QDialogButtonBox::AcceptRole);
        m_open->setObjectName(QStringLiteral("btnOpen"));
        m_open->setDefault(true);
        connect(m_open, &QPushButton::clicked, this, &PrinterChooser::openSelected);
        connect(m_table, &QTableWidget::cellDoubleClicked, this, &PrinterChooser::openSelected);
        // Connected before the first row is selected, so that selection already sets the button's
        // state. A Ctrl+click can clear a single selection, which disables Open.
        connect(m_table, &QTableWidget::itemSelectionChanged, this,
                [this] { m_open->setEnabled(!m_table->selectedItems().isEmpty()); });
        m_table->selectRow(0);
        m_table->setFocus();
    }
    QPushButton* close = buttons->addButton(DesignCaptions.ChooserClose, QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    AssignMnemonics(this);
    // Wide enough for the table's columns, as far as the screen allows.
    if (m_table)
        resize(qMax(sizeHint().width(),
                    m_table->horizontalHeader()->length() + 2 * m_table->frameWidth() + 24),
               sizeHint().height());
}

// Close and Escape leave the result at Rejected and yield no name, even with a row selected. The
// check for -1 keeps the index valid.
std::optional<QString> PrinterChooser::chosen() const
{
    if (result() != QDialog::Accepted || m_chosen < 0)
        return std::nullopt;
    return m_printers[m_chosen].name;
}

void PrinterChooser::openSelected()
{
    // Whole rows are selected, so this holds one item per column, all with the same row number;
    // the first is enough.
    const QList<QTableWidgetItem*> selected = m_table->selectedItems();
    if (selected.isEmpty())
        return;
    m_chosen = selected.first()->row();
    accept();
}

} // namespace ps
