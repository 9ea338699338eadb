#pragma once

#include "platform/Result.h"

#include <QList>
#include <QString>

namespace ps {

// One printer the spooler knows, as a user choosing a printer needs to see it.
struct ListedPrinter {
    QString name;
    bool gone = true;  // listed, but the spooler gives no information on it any more
    QString port;
    QString model;     // the driver's name, when the spooler gives one
    bool offline = false;
    QString schemePath; // the settings scheme found for it; empty when none
    QString whyNoScheme;
};

// Every printer of the chosen platform, in the spooler's order, each with its scheme; why not
// when the spooler cannot be asked.
Result<QList<ListedPrinter>> MachinePrinters();

} // namespace ps
