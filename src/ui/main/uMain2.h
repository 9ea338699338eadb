#pragma once

#include "app/IniOptions.h"

#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

namespace ps {

// The main window: one page of the scheme as up to 15 picture buttons with the item's title
// and the printer's current value, the page button leading base → maintenance → advanced,
// and on the base page the choice of a local port.
class TfrmMainView2 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlots = 15;
    static constexpr int kWindowWidth = 440;
    static constexpr int kStartHeight = 539;

    explicit TfrmMainView2(QWidget* parent = nullptr);
    ~TfrmMainView2() override;

    // Creation found the printer missing or busy with jobs: the program ends instead of
    // running its message loop.
    bool TerminationRequested() const { return m_terminationRequested; }

    void BuildItemButtons(bool firstBuild);
    void RefreshPortList();
    // The page the page button leads to from a page: 0 → 100, 99 → 0, 100 → 99; other pages
    // lead to the maintenance page.
    static uint8_t NextPage(uint8_t page);

    void btnClick(int slot); // slot 1 .. 15
    void btnModeClick();
    void btnCloseClick();
    void btnMonitorClick();
    void cbbPrinterPortChange();
    void tmrFreshPortTimer();
    // Each time the window is shown: the printer data value "TimeData" gets its first record.
    void FormShow();

signals:
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void LoadLocalScheme();
    // Reads the page's values from the USB printer on that port, with the waiting window.
    bool readPageValues(const QString& port);
    void layoutPageButton();
    void layoutSlot(int i, bool valuesRead, uint8_t page);
    // Moves the rows below a value that needs more room than its row down; the height added.
    int growRowsForValues(int count);
    void layoutFrame();
    int bottomStripHeight() const;
    void openItemDialog();

    bool m_terminationRequested = false;
    bool m_readingValues = false;
    bool m_diagnostics = false;
    // grp2's distance from grp1's right edge, kept when the window changes size.
    int m_grp2Right = 7;
    // What growRowsForValues added to the base page's height at the last build.
    int m_rowsGrown = 0;

    QStringList m_slPorts;
    QStringList m_slLocalPortFile;
    std::unique_ptr<TIniOptions> m_IniOptions;

    QWidget* pnlTop;
    QGroupBox* grp1;
    std::array<QToolButton*, kSlots> btn{};      // btn01 .. btn15
    std::array<QLabel*, kSlots> lblTitle{};      // lbl01 .. lbl15
    std::array<QLabel*, kSlots> lblValue{};      // lbl012 .. lbl152
    QGroupBox* grp2;
    QToolButton* btnMode;
    QLabel* lblMode;
    QWidget* pnlBottom = nullptr; // the strip below the panel
    QLabel* lblVersion;
    QLabel* lblPrinter;
    QLabel* lblPort;
    QComboBox* cbbPrinterPort;
    QPushButton* btnMonitor;
    QPushButton* btnClose;
    QTimer* tmrFreshPort;
};

} // namespace ps
