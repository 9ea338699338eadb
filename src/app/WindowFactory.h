#pragma once

#include "MachinePrinters.h"

#include <QList>
#include <QString>
#include <optional>

namespace ps {

// The windows of the interactive run modes. The user-interface layer registers one; start-up
// itself needs no widgets. Without a registered factory those modes say that their window is
// not available.
class WindowFactory {
public:
    virtual ~WindowFactory() = default;
    // Run mode 1: the item setting dialog as main window, with the dialogs it opens created
    // hidden. False when it cannot be shown.
    virtual bool createItemModeWindows() = 0;
    // The main view of the current page, shown or (when start-up fails) only created.
    virtual bool createMainView(bool show) = 0;
    virtual void bringToForeground() = 0;
    // A start without a printer name: the machine's printers to choose from (or, when there
    // are none, how to add one; listError when they cannot be listed). The printer chosen, or
    // nothing when the user closed the chooser.
    virtual std::optional<QString> choosePrinter(const QList<ListedPrinter>& printers,
                                                 const QString& listError) = 0;
    // The message loop; returns when the main window has closed.
    virtual int exec() = 0;
};

void RegisterWindowFactory(WindowFactory* factory);
WindowFactory* RegisteredWindowFactory();

} // namespace ps
