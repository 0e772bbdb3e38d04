#pragma once

#include "toolkit/control.h"
#include "toolkit/pictures/first_rows.h"
#include "toolkit/pictures/picture.h"

#include <functional>
#include <optional>

namespace tk {

/// A picture box. With AutoSize it takes its picture's size; it draws the picture at its own
/// pixel size from the top-left corner, over its background colour.
class PictureBox : public Control
{
public:
    PictureBox(Container& parent, Rect place);

    const Picture& picture() const { return m_picture; }
    /// Replaces the picture, releasing the old one.
    void setPicture(Picture picture);
    /// Shows the picture that `read` gives in place of the one shown. A large picture is drawn as
    /// soon as the rows the view shows are decoded, before the rest is: `read` is handed where
    /// to show them. Fails (false, the picture and the size stay) when `read` gives nothing.
    bool showRead(const std::function<std::optional<Picture>(const FirstRows& first)>& read);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    void setBorder(bool border);

private:
    void fit();
    void show(Picture picture);
    /// Where a picture read now shows its top rows early: the rows the view shows of it.
    FirstRows firstRows();
    void showFirstRows(const QImage& image, int rows);

    Picture m_picture;
    bool m_autoSize = false;
    bool m_border = true;
};

/// An image control with Stretch set: the picture is scaled to the control's fixed size,
/// inside a fixed single border.
class Image : public Control
{
public:
    Image(Container& parent, Rect place, bool border = true);

    const Picture& picture() const { return m_picture; }
    void setPicture(Picture picture);
    /// The size at which a picture fills the control inside its border.
    int innerWidth() const;
    int innerHeight() const;
    /// Whether Tab stops at the image. One that holds the focus opens with Enter or Space
    /// through its Click, and the arrow keys move the focus to the next such image beside it.
    void setTabStop(bool tabStop);

    std::function<void()> Click;

private:
    Picture m_picture;
    bool m_border;
    QObject* m_keys = nullptr; // the key handling of a tab stop, owned by the widget
};

} // namespace tk
