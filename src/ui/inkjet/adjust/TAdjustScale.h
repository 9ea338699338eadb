#pragma once

#include <QWidget>

class QSlider;

namespace ps {

// The numbers under a track bar, one under each position it offers; every other one when
// they would touch. Follows the track bar's range, shown from `first` at its minimum.
class TAdjustScale : public QWidget {
    Q_OBJECT
public:
    TAdjustScale(QSlider* trackBar, QWidget* parent);

    // The number shown at the track bar's minimum.
    void setFirst(int first);
    int first() const { return m_first; }
    // The number shown at the track bar's maximum.
    int last() const;
    // Numbers shorter than this many digits are padded with zeros ("001").
    void setDigits(int digits);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text(int number) const;

    QSlider* m_trackBar;
    int m_first = 0;
    int m_digits = 0;
};

} // namespace ps
