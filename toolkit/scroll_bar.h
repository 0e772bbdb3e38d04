#pragma once

#include "toolkit/control.h"

#include <functional>

class QScrollBar;

namespace tk {

enum class Orientation { Horizontal, Vertical };

/// A scroll bar with steps of 1. Its value changes at the end of a drag, not during it.
/// Max may lie below Min; the bar then has nothing to scroll.
class ScrollBar : public Control
{
public:
    ScrollBar(Container& parent, Rect place, Orientation orientation);

    int Value() const { return m_value; }
    /// Setting a new value runs Change at once.
    void setValue(int value);
    int Min() const { return m_min; }
    int Max() const { return m_max; }
    void setMax(int max);

    std::function<void()> Change;

private:
    void applyRange();

    QScrollBar* m_bar;
    int m_min = 0;
    int m_max = 32767;
    int m_value = 0;
};

} // namespace tk
