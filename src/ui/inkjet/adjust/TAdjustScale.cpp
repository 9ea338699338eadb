/*
 * Paints the row of numbers under a horizontal track bar, each centred where the handle stands for
 * that position. The widget stores just the first number and the padding width; how many numbers
 * there are comes from the track bar's range at each paint. Changes of range, first number or
 * digits therefore just ask for a repaint.
 */
#include "TAdjustScale.h"

#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace ps {

TAdjustScale::TAdjustScale(QSlider* trackBar, QWidget* parent)
    : QWidget(parent), m_trackBar(trackBar)
{
    connect(trackBar, &QSlider::rangeChanged, this, qOverload<>(&QWidget::update));
}

void TAdjustScale::setFirst(int first)
{
    m_first = first;
    update();
}

void TAdjustScale::setDigits(int digits)
{
    m_digits = digits;
    update();
}

QString TAdjustScale::text(int number) const
{
    return QStringLiteral("%1").arg(number, m_digits, 10, QLatin1Char('0'));
}

int TAdjustScale::last() const
{
    return m_first + m_trackBar->maximum() - m_trackBar->minimum();
}

void TAdjustScale::paintEvent(QPaintEvent*)
{
    const int minimum = m_trackBar->minimum();
    const int maximum = m_trackBar->maximum();
    if (maximum < minimum)
        return;
    // Where the track bar's handle centre is for each position, in this widget.
    QStyleOptionSlider option;
    option.initFrom(m_trackBar);
    option.orientation = Qt::Horizontal;
    option.minimum = minimum;
    option.maximum = maximum;
    const QRect handle = m_trackBar->style()->subControlRect(QStyle::CC_Slider, &option,
                                                            QStyle::SC_SliderHandle, m_trackBar);
    const int span = m_trackBar->width() - handle.width();
    // Both x() values are relative to a parent, so this holds when the scale and the track bar
    // have the same one.
    const int offset = m_trackBar->x() - x() + handle.width() / 2;

    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int widest = std::max(metrics.horizontalAdvance(text(m_first)),
                                metrics.horizontalAdvance(text(last())));
    const int count = maximum - minimum;
    // Each number needs its own width plus 4 pixels: with 20 pixels per position and a widest
    // number of 18, 22 do not fit and every second number is left out.
    const int step = count > 0 && span / count < widest + 4 ? 2 : 1;
    for (int i = 0; i <= count; ++i) {
        if (i % step != 0 && i != count)
            continue;
        // The last number is always drawn, so its neighbour gives way: for 1 to 12, i = 10 is
        // skipped and i = 11 drawn.
        if (step == 2 && i == count - 1)
            continue;
        const int centre = offset + QStyle::sliderPositionFromValue(minimum, maximum,
                                                                    minimum + i, span);
        const QString number = text(m_first + i);
        const int width = metrics.horizontalAdvance(number);
        painter.drawText(QRect(centre - width / 2 - 2, 0, width + 4, height()),
                         Qt::AlignHCenter | Qt::AlignTop, number);
    }
}

} // namespace ps
