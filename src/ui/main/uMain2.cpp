#include "uMain2.h"

#include "ui/common/FormSupport.h"
#include "ui/common/GridKeys.h"
#include "ui/item/ItemDialogChoice.h"
#include "ui/common/Mnemonics.h"
#include "comm/DriverChannel.h"
#include "comm/PortLists.h"
#include "comm/SpoolerQueries.h"
#include "comm/UsbExchange.h"
#include "messages/DesignCaptions.h"
#include "messages/MessageTable.h"
#include "platform/Platform.h"
#include "platform/ProgramPath.h"
#include "platform/TextCodec.h"
#include "scheme/LocalScheme.h"
#include "scheme/ProcessValues.h"
#include "ui/item/uSetItem.h"
#include "ui/inkjet/InkjetDialogs.h"

#include <algorithm>
#include <vector>

#include <QGuiApplication>
#include <QTextLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

namespace ps {

namespace {

constexpr int kBottomStrip = 39;
constexpr int kDiagnosticsRow = 20;
constexpr int kRowGap = 13;
constexpr int kSlotTop = 15;
constexpr int kLeftColumn = 12;
constexpr int kRightColumn = 210;
constexpr char kInitialTimeData[] = "2017/08/09 10:10:33 0";
constexpr int kTimeDataCharacters = 21;

QLabel* boldLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

bool isKatakana(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x30A0 && u <= 0x30FF) || (u >= 0xFF66 && u <= 0xFF9F);
}

// Line breaking may break between any two kana; a word written in katakana ("ロック") is kept
// whole by word joiners between its letters, which show nothing.
QString keepKatakanaWordsWhole(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && isKatakana(text[i - 1]) && isKatakana(text[i]))
            kept += QChar(0x2060);
        kept += text[i];
    }
    return kept;
}

// A title is sized to its text, up to the width its column leaves; a longer one wraps
// rather than running under the next button or off the window.
void fitTitle(QLabel* title, int maxWidth)
{
    title->setWordWrap(false);
    const QSize natural = title->sizeHint();
    if (natural.width() <= maxWidth) {
        title->resize(natural);
        return;
    }
    title->setText(keepKatakanaWordsWhole(title->text()));
    title->setWordWrap(true);
    title->resize(maxWidth, title->heightForWidth(maxWidth));
}

// A value wraps within its width, at the places the label itself breaks its lines, and is
// shown whole: the row grows when it needs more lines than the room above the next row.
void fitValue(QLabel* value, int left, int top, int width)
{
    value->setWordWrap(true);
    value->setToolTip(QString());
    // Titles may end with a blank or a tab, which show nothing and take no room.
    QString text = keepKatakanaWordsWhole(value->text());
    value->setText(text);
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    const QFontMetrics metrics(value->font());
    QTextLayout layout(text, value->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    value->setGeometry(left, top, width, std::max(1, lines) * metrics.lineSpacing());
}

} // namespace

TfrmMainView2::TfrmMainView2(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmMainView2"));
    setFixedSize(486, kStartHeight);

    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    grp1 = new QGroupBox(pnlTop);
    grp1->setObjectName(QStringLiteral("grp1"));
    for (int i = 0; i < kSlots; ++i) {
        const int k = i + 1;
        btn[i] = new QToolButton(grp1);
        btn[i]->setObjectName(QString::asprintf("btn%.2d", k));
        // Design places: 44-pixel buttons, two columns, a 57-pixel row pitch.
        btn[i]->setGeometry(i % 2 ? kRightColumn : kLeftColumn, (i / 2) * 57 + kSlotTop, 52, 44);
        connect(btn[i], &QToolButton::clicked, this, [this, k] { btnClick(k); });
        lblTitle[i] = boldLabel(grp1);
        lblTitle[i]->setObjectName(QString::asprintf("lbl%.2d", k));
        lblValue[i] = new QLabel(grp1);
        lblValue[i]->setObjectName(QString::asprintf("lbl%.2d2", k));
        lblValue[i]->setWordWrap(true);
        lblValue[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    grp2 = new QGroupBox(grp1);
    grp2->setObjectName(QStringLiteral("grp2"));
    grp2->setGeometry(236, 417, 228, 66);
    btnMode = new QToolButton(grp2);
    btnMode->setObjectName(QStringLiteral("btnMode"));
    btnMode->move(8, 8);
    connect(btnMode, &QToolButton::clicked, this, &TfrmMainView2::btnModeClick);
    lblMode = boldLabel(grp2);
    lblMode->setObjectName(QStringLiteral("lblMode"));

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    QWidget* bottom = pnlBottom;
    // The diagnostics (the command line and the port) get a row of their own above the strip,
    // so that neither they nor the version are cut and nothing lies over the port list.
    auto* rows = new QVBoxLayout(bottom);
    rows->setContentsMargins(8, 4, 8, 8);
    rows->setSpacing(2);
    auto* diagnosticsRow = new QHBoxLayout;
    auto* strip = new QHBoxLayout;
    rows->addLayout(diagnosticsRow);
    rows->addLayout(strip);
    lblVersion = new QLabel(QStringLiteral("Version:1.0.0.0"), bottom);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblPrinter = new QLabel(bottom);
    lblPrinter->setObjectName(QStringLiteral("lblPrinter"));
    lblPort = new QLabel(bottom);
    lblPort->setObjectName(QStringLiteral("lblPort"));
    cbbPrinterPort = new QComboBox(bottom);
    cbbPrinterPort->setObjectName(QStringLiteral("cbbPrinterPort"));
    cbbPrinterPort->setFixedWidth(118);
    connect(cbbPrinterPort, &QComboBox::activated, this, &TfrmMainView2::cbbPrinterPortChange);
    btnMonitor = new QPushButton(DesignCaptions.MonitorButton, bottom);
    btnMonitor->setObjectName(QStringLiteral("btnMonitor"));
    btnMonitor->hide();
    connect(btnMonitor, &QPushButton::clicked, this, &TfrmMainView2::btnMonitorClick);
    btnClose = new QPushButton(bottom);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &TfrmMainView2::btnCloseClick);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &TfrmMainView2::btnCloseClick);
    diagnosticsRow->addWidget(lblPrinter, 1);
    diagnosticsRow->addWidget(lblPort);
    lblPrinter->setTextFormat(Qt::PlainText);
    lblPrinter->setMinimumWidth(0);
    lblPrinter->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblPrinter->hide();
    lblPort->hide();
    strip->addWidget(lblVersion);
    strip->addStretch();
    for (QWidget* w : {static_cast<QWidget*>(cbbPrinterPort), static_cast<QWidget*>(btnMonitor),
                       static_cast<QWidget*>(btnClose)})
        strip->addWidget(w);

    tmrFreshPort = new QTimer(this);
    tmrFreshPort->setObjectName(QStringLiteral("tmrFreshPort"));
    tmrFreshPort->setInterval(3500);
    connect(tmrFreshPort, &QTimer::timeout, this, &TfrmMainView2::tmrFreshPortTimer);

    // The keyboard walks the settings grid with the arrow keys, then the bottom strip.
    QList<QAbstractButton*> grid(btn.begin(), btn.end());
    grid.append(btnMode);
    new GridKeys(this, grid);
    QWidget* previous = btn[0];
    for (QWidget* next : std::initializer_list<QWidget*>{
             btn[1], btn[2], btn[3], btn[4], btn[5], btn[6], btn[7], btn[8], btn[9], btn[10],
             btn[11], btn[12], btn[13], btn[14], btnMode, cbbPrinterPort, btnMonitor, btnClose}) {
        setTabOrder(previous, next);
        previous = next;
    }
    // No caption stands beside the port list. Screen readers on Linux say a combo box's current
    // entry as its name and its description after it; elsewhere the name is the caption.
    cbbPrinterPort->setAccessibleName(MessageTable.PrinterPort);
    cbbPrinterPort->setAccessibleDescription(MessageTable.PrinterPort);
    cbbPrinterPort->setToolTip(MessageTable.PrinterPort);

    layoutFrame();
    FormCreate();
}

TfrmMainView2::~TfrmMainView2() = default;

void TfrmMainView2::FormCreate()
{
    Spooler& spooler = Platform::spooler();
    if (!spooler.canOpen(CurrentPrinter))
        m_terminationRequested = true;
    if (const auto jobs = spooler.jobStatuses(CurrentPrinter, 0, 10); jobs && !jobs->isEmpty()) {
        Platform::ui().messageBox(MessageTable.mPrintQueue, MessageTable.HintTitle,
                                  MessageIcon::Error);
        m_terminationRequested = true;
    }
    if (StartPage == 100)
        LoadLocalScheme();
    // The title names the printer already: an application display name would be added to it
    // by the window system and show the printer twice.
    QGuiApplication::setApplicationDisplayName(QString());
    setWindowTitle(CurrentPrinter + u' ' + MessageTable.MainCaption);

    QString port;
    bool online = false;
    GetPrinterPort(CurrentPrinter, port, online);
    QPalette portColours = lblPort->palette();
    portColours.setColor(QPalette::WindowText, online ? Qt::black : Qt::red);
    lblPort->setPalette(portColours);
    lblPort->setText(online ? port : MessageTable.PrinterNotOnline);

    QString arguments;
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        arguments += argument + u' ';
    lblPrinter->setText(arguments);

    cbbPrinterPort->setVisible(StartPage == 100);
    if (StartPage == 100)
        tmrFreshPort->start();
    lblVersion->setText(DesignCaptions.VersionLabel +
                        (SchemeOptions ? SchemeOptions->GlobalInfos().DriverVersion : QString()));
    m_diagnostics = Platform::system().debugMarkerExists();
    lblPort->setVisible(m_diagnostics);
    lblPrinter->setVisible(m_diagnostics);
    lblPrinter->setToolTip(arguments);
    if (m_diagnostics)
        setFixedSize(width(), height() + kDiagnosticsRow);

    BuildItemButtons(true);
    if (StartPage == 100)
        RefreshPortList();
    if (cbbPrinterPort->count() > 0) {
        cbbPrinterPort->setCurrentIndex(0);
        CurrentPort = m_slLocalPortFile.value(0);
    }
    btnMonitor->show();
    AssignMnemonics(this);
}

void TfrmMainView2::LoadLocalScheme()
{
    m_IniOptions = std::make_unique<TIniOptions>();
    const QString program = ProgramFilePath();
    m_IniOptions->LoadFromFile(TIniOptions::OptionsFileFor(program));
    // Without a scheme of its own the program keeps the driver's scheme; a scheme that is
    // missing or does not load leaves it in place too, rather than an empty page.
    QString path;
    auto scheme = ps::LoadLocalScheme(QFileInfo(program).path(),
                                      m_IniOptions->SettingsDefaultScheme(), &path);
    if (!scheme)
        return;
    SchemePath = path;
    SchemeOptions = std::move(*scheme);
}

uint8_t TfrmMainView2::NextPage(uint8_t page)
{
    switch (page) {
    case 0:
        return 100;
    case 99:
        return 0;
    default:
        return 99;
    }
}

bool TfrmMainView2::readPageValues(const QString& port)
{
    m_readingValues = true;
    Platform::ui().showWaiting(CurrentPrinter);
    const int32_t usbPrinter = GetUSBPortIndex(port);
    const bool read = SchemeOptions->GetPrinterValues_ForPage(usbPrinter, CurrentPage);
    if (read)
        SettlingPause();
    Platform::ui().hideWaiting();
    m_readingValues = false;
    return read;
}

void TfrmMainView2::BuildItemButtons(bool firstBuild)
{
    btnClose->setText(MessageTable.ParametersBtnReturn);
    AssignMnemonics(this);
    if (!SchemeOptions)
        return;
    const uint8_t page = CurrentPage;
    TSettingItem second;
    const bool inkPage = SchemeOptions->GetItem(page, 1, second) && IsInkIcon(second.Icon);
    QString port;
    bool online = false;
    GetPrinterPort(CurrentPrinter, port, online);
    const bool usbPrinter = port.contains(u"USB");
    const bool valuesRead = !inkPage && online && usbPrinter && readPageValues(port);

    layoutPageButton();
    const int32_t count = SchemeOptions->GetItemLength(page);
    for (int i = 0; i < kSlots; ++i) {
        if (i < count) {
            layoutSlot(i, valuesRead, page);
        } else {
            btn[i]->hide();
            lblTitle[i]->hide();
            lblValue[i]->hide();
        }
    }

    const int pitch = btn[0]->height() + kRowGap;
    // Values are shown whole: rows whose values need more lines push the rows below them down,
    // and the window grows by as much.
    const int grown = growRowsForValues(count);
    int windowHeight = height() - m_rowsGrown + grown;
    m_rowsGrown = grown;
    if (page == 99)
        windowHeight = pitch * ((count + 2) / 2) + 110;
    else if (page == 0)
        windowHeight = pitch * ((count + 1) / 2) + 110;
    if (page == 99 || page == 0)
        windowHeight += (m_diagnostics ? kDiagnosticsRow : 0) + grown;
    setFixedSize(kWindowWidth, windowHeight);

    if (firstBuild && !SchemeOptions->GlobalInfos().AffirmReadDisable && !valuesRead &&
        usbPrinter && !inkPage) {
        // A port that did not open is no time-out: the user is told why it did not (a device
        // file the user may not open) instead.
        QString why = online ? UsbOpenFailure(GetUSBPortIndex(port)) : QString();
        if (!why.isEmpty())
            why[0] = why[0].toUpper();
        Platform::ui().messageBox(why.isEmpty() ? MessageTable.ReadTimeout : why,
                                  MessageTable.HintTitle, MessageIcon::Warning);
    }
}

void TfrmMainView2::layoutPageButton()
{
    if (grp2->isHidden())
        return; // once gone, the page button stays gone
    TSettingItem index;
    SchemeOptions->GetIndexItem(NextPage(CurrentPage), index);
    if (index.Icon.isEmpty()) {
        btnMode->hide();
        lblMode->hide();
        grp2->hide();
        return;
    }
    SetButtonPicture(btnMode, ItemPicture(index.Icon));
    btnMode->setToolTip(index.Note);
    // Named by the page it leads to, as its caption beside it reads.
    btnMode->setAccessibleName(index.Title);
    btnMode->setAccessibleDescription(index.Note);
    lblMode->setText(index.Title);
    lblMode->adjustSize();
    lblMode->move(btnMode->x() + btnMode->width() + 10,
                  btnMode->y() + (btnMode->height() - lblMode->height()) / 2);
}

void TfrmMainView2::layoutSlot(int i, bool valuesRead, uint8_t page)
{
    TSettingItem item;
    SchemeOptions->GetItem(page, i, item);
    QString valueText;
    if (valuesRead && item.ValueCurrent != kValueNotRead) {
        QString title;
        SchemeOptions->GetTitleFromValue(page, i, title, item.ValueCurrent);
        if (!title.isEmpty()) {
            // A parenthesised part is left out; the blank before it stays.
            const qsizetype paren = title.indexOf(u" (");
            valueText = MessageTable.CurrentValue + title.left(paren >= 0 ? paren + 1 : title.size());
        }
    }
    QToolButton* button = btn[i];
    button->show();
    lblTitle[i]->show();
    lblValue[i]->show();
    const QPixmap picture = ItemPicture(item.Icon);
    SetButtonPicture(button, picture);
    lblTitle[i]->setText(item.Title);
    lblValue[i]->setText(IsInkIcon(item.Icon) ? QString() : valueText);
    button->setToolTip(item.Note);
    // A picture button is heard as its setting's title and the value shown below it, or its
    // note when no value is shown.
    button->setAccessibleName(item.Title);
    button->setAccessibleDescription(lblValue[i]->text().isEmpty() ? item.Note
                                                                    : lblValue[i]->text());

    const int rowPitch = button->height() + kRowGap;
    int left = kLeftColumn;
    int top = (i / 2) * rowPitch + kSlotTop;
    if (i % 2 == 1 && picture.width() < 60) {
        left = kRightColumn;
        grp2->move(205, grp2->y());
        m_grp2Right = 8;
        layoutFrame();
    }
    const int32_t count = SchemeOptions->GetItemLength(page);
    if (page == 99 && i == count - 1 && i % 2 == 1) {
        // The last maintenance item starts a new row, clear of the page button.
        left = kLeftColumn;
        top = ((i + 1) / 2) * rowPitch + kSlotTop;
    }
    button->move(left, top);
    QLabel* title = lblTitle[i];
    title->move(left + button->width() + 10, top + 3);
    fitTitle(title, left == kRightColumn ? kWindowWidth - 16 - 6 - title->x()
                                         : kRightColumn - 4 - title->x());
    const int valueTop = title->y() + title->height() + 5;
    // As wide as the column leaves, and at least the design's 130 pixels.
    const int columnRoom = left == kRightColumn ? kWindowWidth - 16 - 6 - title->x()
                                                : kRightColumn - 4 - title->x();
    fitValue(lblValue[i], title->x(), valueTop, std::max(130, columnRoom));
}

int TfrmMainView2::growRowsForValues(int count)
{
    // The next row's title starts at top + rowPitch + 3; a value keeps two pixels clear of it.
    const int rowPitch = btn[0]->height() + kRowGap;
    const int rows = kSlots / 2 + 2;
    std::vector<int> extra(size_t(rows), 0);
    std::vector<int> rowOf(size_t(kSlots), 0);
    for (int i = 0; i < count && i < kSlots; ++i) {
        const int row = std::clamp((btn[i]->y() - kSlotTop) / rowPitch, 0, rows - 1);
        rowOf[size_t(i)] = row;
        const QRect value = lblValue[i]->geometry();
        const int over = value.y() + value.height() - (btn[i]->y() + rowPitch + 1);
        extra[size_t(row)] = std::max(extra[size_t(row)], over);
    }
    std::vector<int> shift(size_t(rows), 0);
    for (int row = 1; row < rows; ++row)
        shift[size_t(row)] = shift[size_t(row - 1)] + extra[size_t(row - 1)];
    for (int i = 0; i < count && i < kSlots; ++i) {
        const int by = shift[size_t(rowOf[size_t(i)])];
        for (QWidget* w : {static_cast<QWidget*>(btn[i]), static_cast<QWidget*>(lblTitle[i]),
                           static_cast<QWidget*>(lblValue[i])})
            w->move(w->x(), w->y() + by);
    }
    return shift[size_t(rows - 1)] + extra[size_t(rows - 1)];
}

// The panel above the bottom strip, the item group box inside it, and the page-button group
// kept at the group box's bottom right.
void TfrmMainView2::layoutFrame()
{
    const int topHeight = height() - bottomStripHeight();
    pnlTop->setGeometry(0, 0, width(), topHeight);
    grp1->setGeometry(8, 8, width() - 16, topHeight - 10);
    const int left = grp2->x();
    grp2->setGeometry(left, grp1->height() - 7 - grp2->height(),
                      std::max(0, grp1->width() - left - m_grp2Right), grp2->height());
    if (pnlBottom)
        pnlBottom->setGeometry(0, topHeight, width(), bottomStripHeight());
}

int TfrmMainView2::bottomStripHeight() const
{
    return kBottomStrip + (m_diagnostics ? kDiagnosticsRow : 0);
}

void TfrmMainView2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutFrame();
}

void TfrmMainView2::btnClick(int slot)
{
    hide();
    CurrentItem = slot - 1;
    TSettingItem item;
    if (SchemeOptions)
        SchemeOptions->GetItem(CurrentPage, CurrentItem, item);
    const QString model = SchemeOptions ? SchemeOptions->GlobalInfos().SettingCommand : QString();
    const ItemDialog dialog = ItemDialogFor(item, model);
    if (dialog == ItemDialog::ItemSettingOrWizard) {
        openItemDialog();
        BuildItemButtons(false);
    } else {
        OpenInkjetDialog(dialog, this);
    }
    show();
    // Back from the dialog the main view takes the keyboard again, window manager or not.
    activateWindow();
}

void TfrmMainView2::openItemDialog()
{
    TfrmSetItem dialog(this);
    dialog.exec();
}

void TfrmMainView2::btnModeClick()
{
    CurrentPage = NextPage(CurrentPage);
    BuildItemButtons(false);
    if (CurrentPage == 0) {
        // From the advanced page there is no way back.
        btnMode->hide();
        lblMode->hide();
        grp2->hide();
    }
}

void TfrmMainView2::RefreshPortList()
{
    if (!m_IniOptions)
        return;
    BuildPortLists(m_IniOptions->SettingsLocalPorts(), &m_slPorts, &m_slLocalPortFile);
    for (QString& line : m_slPorts) {
        if (!line.contains(u"USB"))
            continue;
        // USB printers are shown by their port name alone, such as USB001.
        const qsizetype separator = line.indexOf(u" - ");
        line = separator >= 0 ? line.mid(separator + 3, 6) : line.mid(2, 6);
    }
    const QSignalBlocker bulkUpdate(cbbPrinterPort);
    cbbPrinterPort->clear();
    cbbPrinterPort->addItems(m_slPorts);
    qsizetype selected = m_slLocalPortFile.indexOf(CurrentPort);
    if (selected < 0 || selected >= m_slPorts.size())
        selected = m_slPorts.indexOf(u"LPT1"_qs);
    if (selected < 0 && !m_slPorts.isEmpty())
        selected = 0; // neither the current port nor LPT1 is offered: the first port
    cbbPrinterPort->setCurrentIndex(int(selected));
    cbbPrinterPortChange();
}

void TfrmMainView2::cbbPrinterPortChange()
{
    const int selected = cbbPrinterPort->currentIndex();
    if (!m_slLocalPortFile.isEmpty() && selected >= 0 && selected < m_slLocalPortFile.size())
        CurrentPort = m_slLocalPortFile[selected];
}

void TfrmMainView2::tmrFreshPortTimer()
{
    // The USB printers are not enumerated while the worker talks to one of them.
    if (!m_readingValues)
        RefreshPortList();
}

void TfrmMainView2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmMainView2::FormShow()
{
    QByteArray stored;
    const QString text =
        GetPrinterTimeData(CurrentPrinter, stored, 100) ? fromUtf16LEUntilNul(stored) : QString();
    if (text.size() < kTimeDataCharacters)
        SetPrinterTimeData(CurrentPrinter, QLatin1String(kInitialTimeData),
                           kTimeDataCharacters * 2);
}

void TfrmMainView2::btnMonitorClick()
{
    SystemServices& system = Platform::system();
    system.runProgram(system.monitorProgram(CurrentPrinter));
}

void TfrmMainView2::btnCloseClick()
{
    close();
}

void TfrmMainView2::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}

} // namespace ps
