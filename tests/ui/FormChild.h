#pragma once

#include <QObject>
#include <QString>
#include <stdexcept>

namespace ps::test {

// A form's child of that type and object name. A form without it fails the test at once
// rather than crashing it.
template <typename T>
T* child(const QObject& form, const QString& name)
{
    T* found = form.findChild<T*>(name);
    if (!found)
        throw std::runtime_error("the form has no child named " + name.toStdString());
    return found;
}

} // namespace ps::test
