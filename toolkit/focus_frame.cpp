/*
 * Keeps a frame around whichever control of one client area has the focus. Each focus change in
 * the application reaches follow(), which picks the target and watches it with an event filter;
 * place() then fits the frame to it, and runs again when the target moves, resizes, shows or
 * hides.
 */
#include "toolkit/focus_frame.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace tk {

FocusFrame::FocusFrame(QWidget* client)
    : QWidget(client)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    QObject::connect(
        qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
}

void FocusFrame::follow(QWidget* focus)
{
    if (QWidget* old = m_target.data())
        old->removeEventFilter(this);
    // The control that takes the focus may be made of parts: frame the whole control.
    while (focus && focus->parentWidget() && focus->parentWidget() != parentWidget())
        focus = focus->parentWidget();
    // For focus in another window, or none at all, the climb ends without reaching a child of the
    // client, so the target is null and place() hides the frame.
    m_target = focus && focus->parentWidget() == parentWidget() ? focus : nullptr;
    if (focus && m_target)
        focus->installEventFilter(this);
    place();
}

void FocusFrame::place()
{
    QWidget* target = m_target.data();
    if (!target || !target->isVisible()) {
        hide();
        return;
    }
    // A control of 100 by 20 at (10, 10) gets a frame of 104 by 24 at (8, 8).
    setGeometry(target->geometry().adjusted(-band, -band, band, band));
    raise();
    show();
    update();
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            place();
            break;
        default:
            break;
        }
    }
    return false;
}

void FocusFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect outer = rect();
    // This is the control's own rectangle. The black ring covers its outermost pixels; nothing is
    // painted inside the ring, so the control shows through.
    const QRect edge = outer.adjusted(band, band, -band, -band);
    const QRect inner = edge.adjusted(band, band, -band, -band);
    QRegion white(outer);
    white -= QRegion(edge);
    QRegion black(edge);
    black -= QRegion(inner);
    painter.setClipRegion(white);
    painter.fillRect(outer, Qt::white);
    painter.setClipRegion(black);
    painter.fillRect(outer, Qt::black);
}

} // namespace tk
