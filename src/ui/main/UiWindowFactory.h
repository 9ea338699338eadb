#pragma once

#include "app/WindowFactory.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace ps {

class TfrmMainView2;
class TfrmSetItem;
class THeadSNForm;
class TfrmInkSet;
class TInquiry;

// The windows of the interactive run modes, made with widgets. With quitAfterShow the
// message loop ends as soon as the main window is up, after saying on standard error which
// window it was and how long the start took (for measurements and smoke tests).
class UiWindowFactory : public WindowFactory {
public:
    explicit UiWindowFactory(bool quitAfterShow = false);
    ~UiWindowFactory() override;

    bool createItemModeWindows() override;
    bool createMainView(bool show) override;
    void bringToForeground() override;
    std::optional<QString> choosePrinter(const QList<ListedPrinter>& printers,
                                         const QString& listError) override;
    int exec() override;

    TfrmMainView2* mainView() const { return m_mainView.get(); }
    TfrmSetItem* itemDialog() const { return m_itemDialog.get(); }

private:
    bool m_quitAfterShow;
    QElapsedTimer m_sinceStart;
    QString m_mainWindowName;
    std::shared_ptr<void> m_mainViewLock;
    std::unique_ptr<TfrmMainView2> m_mainView;
    std::unique_ptr<TfrmSetItem> m_itemDialog;
    std::unique_ptr<THeadSNForm> m_headSerialNumber;
    std::unique_ptr<TfrmInkSet> m_inkSet;
    std::unique_ptr<TInquiry> m_inquiry;
    QPointer<QWidget> m_mainWindow;
};

} // namespace ps
