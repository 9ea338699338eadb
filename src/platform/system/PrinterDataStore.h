#pragma once

#include "../Result.h"

#include <QMap>
#include <QString>

namespace ps {

// The printer data values of the system's queues ("TimeData", ...), kept by the program itself
// since the spooler has no place for them: one file per queue in
// $XDG_STATE_HOME/printer-settings/printer-data/ (default ~/.local/state/...), a folder of the
// user's own, each file replaced whole on every change.
class PrinterDataStore {
public:
    // The folder; empty to use the default.
    explicit PrinterDataStore(QString folder = {});

    QMap<QString, QString> values(const QString& queue) const;
    Status setValue(const QString& queue, const QString& name, const QString& text);

    QString fileOf(const QString& queue) const;
    static QString defaultFolder();

private:
    QString m_folder;
};

} // namespace ps
