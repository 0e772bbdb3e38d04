#pragma once

#include "toolkit/control.h"
#include "toolkit/pictures/first_rows.h"
#include "toolkit/pictures/picture.h"

#include <functional>
#include <memory>

namespace tk {

class PictureAhead;

/// A picture box. With AutoSize it takes its picture's size; it draws the picture at its own
/// pixel size from the top-left corner, over its background colour.
class PictureBox : public Control
{
public:
    PictureBox(Container& parent, Rect place);
    ~PictureBox() override;

    const Picture& picture() const { return m_picture; }
    /// Replaces the picture, releasing the old one.
    void setPicture(Picture picture);
    /// Loads a file in place of the picture: at its own size, as LoadPicture(path) reads it, or,
    /// with a valid `fitInto`, scaled down to fit into that size (never up, aspect kept).
    /// The file it shows, or one prepared ahead for the same `fitInto`, is not read again while
    /// it is unchanged. A large picture read here is drawn as soon as the rows the view shows
    /// are decoded, before the rest is. Fails (false, the picture and the size stay) when the
    /// file cannot be read.
    bool loadFile(const QString& path, QSize fitInto = {});
    /// The next time the program is idle, reads ahead on a worker thread the file that `target`
    /// then names (none for the empty text), for a later loadFile with the same `fitInto`.
    void prepareWhenIdle(std::function<QString()> target, QSize fitInto = {});
    /// The file read or being read ahead; the empty text for none.
    QString fileAhead() const;
    /// The file of the picture kept from before the one shown, for a step back; the empty text
    /// for none.
    QString fileKept() const;
    /// Forgets the file read ahead and the picture kept (the list they came from changed).
    void dropAhead();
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
    std::unique_ptr<PictureAhead> m_ahead;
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
