#pragma once

#include <QLabel>
#include <functional>

namespace ps {

// A label that looks like a link (blue, underlined, hand cursor) and runs an action when
// clicked.
class TWebLabel : public QLabel {
public:
    explicit TWebLabel(QWidget* parent = nullptr);
    std::function<void()> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace ps
