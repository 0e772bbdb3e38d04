#pragma once

#include "toolkit/control.h"
#include "toolkit/pictures/picture.h"

#include <functional>

class QToolButton;

namespace tk {

/// A graphical button: a small picture above its caption, on its own background colour.
class Button : public Control
{
public:
    Button(Container& parent, Rect place, const QString& caption, Color back = colors::grey,
        const Picture& picture = {});

    QString Caption() const;
    void setCaption(const QString& caption);
    void setPicture(const Picture& picture);

    /// Sets the button's value to True: runs Click at once, even while the button is hidden.
    void press();
    /// Gives the button the keyboard focus.
    void SetFocus();
    bool hasFocus() const;

    std::function<void()> Click;

protected:
    void applyColors() override;

private:
    QToolButton* m_button;
};

} // namespace tk
