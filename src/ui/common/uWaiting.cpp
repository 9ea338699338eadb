/*
 * Shows a waiting window whose dots move on a timer and which can close itself after a set time.
 * The constructor chooses the texts and prepares both timers but starts neither; showEvent starts
 * them and closeEvent stops them, so they run only from showing to closing. The dots move only
 * while the caller keeps the event loop running.
 */
#include "uWaiting.h"

#include "messages/MessageTable.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace ps {

TfrmWaiting::TfrmWaiting(const QString& printerName, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowMinMaxButtonsHint | Qt::WindowStaysOnTopHint),
      lblWaiting(new QLabel(this)), lblDot(new QLabel(this)), tmrWaiting(new QTimer(this)),
      tmrClose(new QTimer(this))
{
    setObjectName(QStringLiteral("frmWaiting"));
    lblWaiting->setObjectName(QStringLiteral("lblWaiting"));
    lblDot->setObjectName(QStringLiteral("lblDot"));
    tmrWaiting->setObjectName(QStringLiteral("tmrWaiting"));
    tmrClose->setObjectName(QStringLiteral("tmrClose"));
    setCursor(Qt::WaitCursor);
    // Characters are counted from 0 here: "123456789IP" gives "IP". A name that is too short, or
    // empty, gives no match and so the reading texts.
    const bool atWork = printerName.mid(9, 2) == u"IP";
    lblWaiting->setText(atWork ? MessageTable.WaitingForPrinterWork
                               : MessageTable.WaitingForPrinterRW);
    setWindowTitle(atWork ? MessageTable.HintTitle : MessageTable.ReadingPrinter);
    // A screen reader says what the window waits for, not the dots that move.
    setAccessibleDescription(lblWaiting->text());
    lblDot->setAccessibleName(windowTitle());

    QFont bold = lblWaiting->font();
    bold.setBold(true);
    lblWaiting->setFont(bold);
    lblWaiting->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblWaiting->setWordWrap(true);
    lblDot->setAlignment(Qt::AlignRight);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblWaiting);
    layout->addWidget(lblDot);
    layout->addStretch();

    // English texts are longer: the window is 20 pixels wider for them.
    setFixedSize(334 + (MessageTable.Language == plEN ? 20 : 0), 135);

    tmrWaiting->setInterval(500);
    // Unless CloseAfter sets another time, the window closes itself after 9000000 ms, which is 150
    // minutes.
    tmrClose->setInterval(9000000);
    tmrClose->setSingleShot(true);
    connect(tmrWaiting, &QTimer::timeout, this, &TfrmWaiting::tmrWaitingTimer);
    connect(tmrClose, &QTimer::timeout, this, &TfrmWaiting::tmrCloseTimer);
}

QString TfrmWaiting::dotsFor(int step)
{
    // Each step takes two characters, a dot and a space: step 3 gives ". . . " and step 0 an empty
    // text.
    return QStringLiteral(". . . . . . . . . . ").left(2 * step);
}

void TfrmWaiting::SetWaitingText(const QString& text)
{
    lblWaiting->setText(text);
    // The description is kept equal to the label, so a screen reader does not go on reading the
    // former text.
    setAccessibleDescription(text);
}

void TfrmWaiting::CloseAfter(int ms)
{
    // Call this before the window is shown, since the time is meant to count from showEvent.
    tmrClose->setInterval(ms);
}

void TfrmWaiting::tmrWaitingTimer()
{
    // The step runs from 0 to 6 and then wraps, so after six dots the label is empty for one tick.
    m_nWaitingDot = (m_nWaitingDot + 1) % 7;
    lblDot->setText(dotsFor(m_nWaitingDot));
}

void TfrmWaiting::tmrCloseTimer()
{
    close();
}

void TfrmWaiting::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    tmrWaiting->start();
    tmrClose->start();
}

void TfrmWaiting::closeEvent(QCloseEvent* event)
{
    tmrWaiting->stop();
    tmrClose->stop();
    QDialog::closeEvent(event);
}

} // namespace ps
