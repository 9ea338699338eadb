#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace ps {

// The current-values file: "[CurrentValues]", the time of the read, then one line per item,
// "<index> = " followed, for an item that was read, by "Current :" and its value's title up to
// the blank before a " (" note. Lines end with CR LF.
QByteArray CurrentValuesText(const QString& timeText,
                             const std::vector<std::optional<QString>>& titles);

// Writes the text whole or not at all.
Status WriteCurrentValuesFile(const QString& path, const QString& timeText,
                              const std::vector<std::optional<QString>>& titles);

} // namespace ps
