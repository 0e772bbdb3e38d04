#pragma once

#include "toolkit/control.h"
#include "toolkit/pictures/first_rows.h"
#include "toolkit/pictures/picture.h"

#include <QPoint>
#include <QSize>

#include <functional>
#include <optional>

namespace tk {

/// A picture box. With AutoSize it takes its picture's size; it draws the picture from the
/// top-left corner, over its background colour, at its own pixel size on the device (a picture
/// pixel a device pixel, so that with a device pixel ratio above 1 the picture measures its
/// pixel size divided by the ratio) or scaled by a factor given with the picture.
class PictureBox : public Control
{
public:
    PictureBox(Container& parent, Rect place);

    const Picture& picture() const { return m_picture; }
    /// Replaces the picture, releasing the old one. Each picture pixel covers `scale` device
    /// pixels on each side; a scale above 1 is applied as the picture is drawn.
    void setPicture(Picture picture, double scale = 1);
    /// Where the box stands to show a picture of the size given, in the parent's pixels.
    using Placement = std::function<QPoint(QSize shown)>;
    /// Shows the picture that `read` gives in place of the one shown, at `scale` as setPicture
    /// does. A large picture is drawn as soon as the rows the view shows are decoded, before the
    /// rest is: `read` is handed where to show them, and the box moves to where `place` puts a
    /// picture of their size (without `place` it shows them where it stands). Fails (false, the
    /// picture, the size and the place stay) when `read` gives nothing.
    bool showRead(const std::function<std::optional<Picture>(const FirstRows& first)>& read,
        double scale = 1, const Placement& place = {});
    /// The device pixels a picture pixel covers, on each side.
    double scale() const;
    /// Draws the picture held at another scale, as setPicture would, without reading it again.
    void setScale(double scale);
    /// Draws `frame`, of the picture's size, in place of the picture, which stays the box's
    /// picture as far as anyone asks; the null image draws the picture again.
    void setShownFrame(QImage frame);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    void setBorder(bool border);

private:
    /// The size in the window's pixels that a picture of `pixels` takes here at the scale shown,
    /// rounded up to whole pixels.
    QSize shownSize(QSize pixels) const;
    void fit();
    void show(Picture picture, double scale = 1);
    /// Where a picture read now shows its top rows early: the rows the view shows of it.
    FirstRows firstRows(double scale, const Placement& place);
    void showFirstRows(const QImage& image, int rows, double scale, const Placement& place);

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
    /// The device pixels that the inside covers, for which a picture is best made.
    QSize innerPixels() const;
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
