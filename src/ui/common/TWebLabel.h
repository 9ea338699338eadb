#pragma once

#include <QLabel>

namespace ps {

// A label that looks like a link (blue, underlined, hand cursor) and says when it is clicked.
class TWebLabel : public QLabel {
    Q_OBJECT
public:
    explicit TWebLabel(QWidget* parent = nullptr);

signals:
    // A left-button click released over the label, or Enter or Space while it has the focus.
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace ps
