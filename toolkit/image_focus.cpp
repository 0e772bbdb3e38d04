/*
 * Lets an image be worked from the keyboard: Return, Enter or Space runs its Click, and an arrow
 * moves the focus to the nearest image beside it. setTabStop turns this on by installing an
 * ImageKeys filter on the image's widget and setting the property by which neighbour finds the
 * images that take part.
 */
#include "toolkit/dispatch.h"
#include "toolkit/picture_box.h"
#include "toolkit/window_input.h"

#include <QKeyEvent>
#include <QWidget>

#include <limits>

namespace tk {

namespace {
// The image nearest to `from` in the arrow's direction among the images beside it that take
// the focus: in the same column for Up and Down, in the same row for Left and Right.
QWidget* neighbour(QWidget* from, int key)
{
    const QPoint at = from->geometry().center();
    QWidget* best = nullptr;
    int bestDistance = std::numeric_limits<int>::max();
    for (QObject* object : from->parentWidget()->children()) {
        auto* other = qobject_cast<QWidget*>(object);
        if (!other || other == from || !other->property(arrowFocusProperty).toBool()
            || !other->isVisible())
            continue;
        const QPoint d = other->geometry().center() - at;
        const bool across = key == Qt::Key_Left || key == Qt::Key_Right;
        const int along = across ? d.x() : d.y();
        const int aside = across ? d.y() : d.x();
        // Centres may lie apart sideways by up to half the starting image's side. From an image
        // 100 by 80 centred at 50, 40, Right accepts one centred at 160, 60 (20 aside, limit 40)
        // and refuses one at 160, 90.
        const int halfSide = across ? from->height() / 2 : from->width() / 2;
        const bool ahead = key == Qt::Key_Right || key == Qt::Key_Down ? along > 0 : along < 0;
        if (!ahead || std::abs(aside) > halfSide || std::abs(along) >= bestDistance)
            continue;
        best = other;
        bestDistance = std::abs(along);
    }
    return best;
}

class ImageKeys final : public QObject
{
public:
    ImageKeys(QWidget* widget, Image& image)
        : QObject(widget)
        , m_image(image)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad arrows carry KeypadModifier and still count; with Shift, Ctrl or Alt held the key
        // goes on to the widget.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            dispatch(m_image.Click);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (QWidget* next = neighbour(widget, key->key()))
                next->setFocus(Qt::TabFocusReason);
            // The arrow is used up even where no neighbour is found, so it does not travel on to
            // the parent widget.
            return true;
        default:
            return false;
        }
    }

private:
    Image& m_image;
};
} // namespace

void Image::setTabStop(bool tabStop)
{
    widget()->setFocusPolicy(tabStop ? Qt::TabFocus : Qt::NoFocus);
    widget()->setProperty(arrowFocusProperty, tabStop);
    // The filter is made once, belongs to the widget, and is kept for reuse while the tab stop is
    // off.
    if (tabStop && !m_keys)
        m_keys = new ImageKeys(widget(), *this);
    if (m_keys) {
        widget()->removeEventFilter(m_keys);
        if (tabStop)
            widget()->installEventFilter(m_keys);
    }
}

} // namespace tk
