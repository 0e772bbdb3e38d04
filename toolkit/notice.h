#pragma once

#include "toolkit/control.h"
#include "toolkit/timer.h"

class QLabel;
class QObject;

namespace tk {

/// A short text shown for a moment in front of every other control, at the bottom-left corner
/// of its container whatever the container's size, then hidden again. It takes no clicks and no
/// focus.
class Notice : public Control
{
public:
    explicit Notice(Container& parent);

    /// Shows the text for `milliseconds`, in place of any text still shown.
    void showFor(const QString& text, long long milliseconds);
    QString Caption() const;
    /// Hides the text when its time is over.
    Timer timer;

private:
    QLabel* m_label;
    QObject* m_corner; // keeps the label in its corner, owned by the label
};

} // namespace tk
