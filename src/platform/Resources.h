#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace ps {

// The program's built-in data (message texts, pictures, print jobs, demo schemes), found by
// name without regard to case.
namespace Resources {

std::optional<QByteArray> find(const QString& name);
bool exists(const QString& name);

} // namespace Resources

} // namespace ps
