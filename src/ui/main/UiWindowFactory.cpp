#include "UiWindowFactory.h"

#include "ui/groups/GroupDialogs.h"
#include "ui/main/PrinterChooser.h"
#include "app/Startup.h"
#include "messages/MessageTable.h"
#include "ui/inkjet/adjust/uInkSet.h"
#include "ui/inkjet/counters/uInquiry.h"
#include "platform/Platform.h"
#include "ui/item/uHeadsn.h"
#include "ui/main/uMain2.h"
#include "ui/item/uSetItem.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

namespace ps {

UiWindowFactory::UiWindowFactory(bool quitAfterShow) : m_quitAfterShow(quitAfterShow)
{
    m_sinceStart.start();
}

UiWindowFactory::~UiWindowFactory() = default;

bool UiWindowFactory::createItemModeWindows()
{
    m_itemDialog = std::make_unique<TfrmSetItem>();
    // Made at start for the wizard; never shown in this mode.
    m_headSerialNumber = std::make_unique<THeadSNForm>();
    // The group margin dialogs the item dialog opens after a set; hidden until then.
    CreateGroupDialogs(m_itemDialog.get());
    // Made at start as well, never shown in this mode.
    m_inkSet = std::make_unique<TfrmInkSet>();
    m_inquiry = std::make_unique<TInquiry>();
    m_mainWindow = m_itemDialog.get();
    m_mainWindowName = QStringLiteral("item setting dialog");
    QObject::connect(m_itemDialog.get(), &QDialog::finished, qApp, &QCoreApplication::quit);
    m_itemDialog->show();
    return true;
}

bool UiWindowFactory::createMainView(bool show)
{
    // While it exists, another start of the program ends at once; a main view that cannot
    // take its lock does not run without it.
    m_mainViewLock = Platform::system().holdMainViewLock();
    if (!m_mainViewLock) {
        Platform::ui().messageBox(
            QStringLiteral("The main view cannot take the lock that keeps a second one from "
                           "starting: another user's file holds its place, or its folder is not "
                           "yours alone (see \"Where the files go\" in the README)."),
            MessageTable.ErrorTitle, MessageIcon::Error);
        return false;
    }
    m_mainView = std::make_unique<TfrmMainView2>();
    m_mainWindow = m_mainView.get();
    m_mainWindowName = QStringLiteral("main view");
    QObject::connect(m_mainView.get(), &TfrmMainView2::closed, qApp, &QCoreApplication::quit);
    if (show && !m_mainView->TerminationRequested())
        m_mainView->show();
    return true;
}

void UiWindowFactory::bringToForeground()
{
    if (m_mainWindow && m_mainWindow->isVisible()) {
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
}

std::optional<QString> UiWindowFactory::choosePrinter(const QList<ListedPrinter>& printers,
                                                      const QString& listError)
{
    PrinterChooser chooser(printers, listError);
    if (m_quitAfterShow) {
        QTimer::singleShot(0, &chooser, [this, &chooser] {
            std::fprintf(stderr, "printer-settings: printer chooser shown after %lld ms\n",
                         static_cast<long long>(m_sinceStart.elapsed()));
            chooser.reject();
        });
    }
    chooser.exec();
    return chooser.chosen();
}

int UiWindowFactory::exec()
{
    if (m_mainView && m_mainView->TerminationRequested())
        return kExitFailed;
    // A dialog closing while the main view is hidden must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    if (m_quitAfterShow) {
        QTimer::singleShot(0, qApp, [this] {
            std::fprintf(stderr, "printer-settings: %s shown after %lld ms\n",
                         qPrintable(m_mainWindowName), static_cast<long long>(m_sinceStart.elapsed()));
            QCoreApplication::quit();
        });
    }
    QApplication::exec();
    return kExitOk;
}

} // namespace ps
