/*
 * Wraps a Qt scroll bar and reports a new value as one Change, whether the user or the program set
 * it. m_value is updated before dispatch, so a handler sees the new value, and the bar's own
 * signal is blocked during changes made by code.
 */
#include "toolkit/scroll_bar.h"

#include "toolkit/dispatch.h"

#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

namespace tk {

ScrollBar::ScrollBar(Container& parent, Rect place, Orientation orientation)
    : Control(new QScrollBar(orientation == Orientation::Horizontal ? Qt::Horizontal : Qt::Vertical,
                  parent.containerWidget()),
        place)
    , m_bar(static_cast<QScrollBar*>(widget()))
{
    // Without tracking, dragging the slider reports its value on release only.
    m_bar->setTracking(false);
    m_bar->setSingleStep(1);
    m_bar->setPageStep(1);
    applyRange();
    QObject::connect(m_bar, &QScrollBar::valueChanged, context(), [this](int value) {
        if (value == m_value)
            return;
        m_value = value;
        dispatch(Change);
    });
}

void ScrollBar::setValue(int value)
{
    // The inner max keeps the bounds in order, as std::clamp requires.
    value = std::clamp(value, m_min, std::max(m_min, m_max));
    if (value == m_value)
        return;
    m_value = value;
    {
        const QSignalBlocker blocker(m_bar);
        m_bar->setValue(value);
    }
    dispatch(Change);
}

void ScrollBar::setMax(int max)
{
    m_max = max;
    applyRange();
}

void ScrollBar::applyRange()
{
    // Blocked, so adjusting the range dispatches no Change.
    const QSignalBlocker blocker(m_bar);
    m_bar->setRange(m_min, std::max(m_min, m_max));
    m_bar->setValue(m_value);
}

} // namespace tk
