#pragma once

#include <QString>

class QWidget;

namespace tk {

class Control;

/// The dynamic property of a widget that moves the focus with the arrow keys itself: the
/// window's keys leave the arrows to it while it holds the focus.
inline constexpr const char* arrowFocusProperty = "tkArrowFocus";

/// A key pressed in a window, as the window's own key handler sees it.
struct KeyDown
{
    /// The key, a Qt::Key value.
    int code = 0;
    /// The character the key types, or the empty text.
    QString text;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

/// A turn of the mouse wheel over a window, in whole notches.
struct WheelTurn
{
    /// Notches turned away from the user (up); negative towards the user (down).
    int notches = 0;
    /// A sideways turn: the wheel tilted, or turned with Shift held.
    bool across = false;
    bool ctrl = false;
    /// The widget under the mouse.
    const QWidget* target = nullptr;
    /// Whether the mouse is over the window's own background, away from every control.
    bool overBackground = false;

    /// Whether the mouse is over the control (or over something inside it).
    bool over(const Control& control) const;
};

} // namespace tk
