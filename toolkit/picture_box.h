#pragma once

#include "toolkit/control.h"
#include "toolkit/pictures/picture.h"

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
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    void setBorder(bool border);

private:
    void fit();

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

    std::function<void()> Click;

private:
    Picture m_picture;
    bool m_border;
};

} // namespace tk
