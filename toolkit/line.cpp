/*
 * Draws a horizontal line as a small widget filled with one colour.
 */
#include "toolkit/line.h"

#include <QPainter>
#include <QWidget>

namespace tk {

namespace {
class LineWidget final : public QWidget
{
public:
    LineWidget(QWidget* parent, Color color)
        : QWidget(parent)
        , m_color(color.r, color.g, color.b)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color;
};
} // namespace

// Both ends belong to the line, hence the + 1: x1 = 10 and x2 = 19 make it 10 pixels wide.
Line::Line(Container& parent, int x1, int x2, int y, Color color, int width)
    : Control(new LineWidget(parent.containerWidget(), color), { x1, y, x2 - x1 + 1, width })
{
}

} // namespace tk
