#include "toolkit/picture_box.h"

#include "toolkit/accessible_picture.h"
#include "toolkit/dispatch.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace tk {

namespace {
constexpr int borderWidth = 1;

class PictureWidget final : public QWidget
{
public:
    using QWidget::QWidget;
    const Picture* picture = nullptr;
    bool stretch = false;
    bool border = false;
    // While the picture is still being decoded: its top rows in place; -1 once all are.
    int rowsReady = -1;
    std::function<void()> clicked;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const int inset = border ? borderWidth : 0;
        const QRect inner = rect().adjusted(inset, inset, -inset, -inset);
        if (picture && !picture->isEmpty()) {
            if (stretch) {
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(inner, picture->image());
            } else {
                // Only the exposed part of a large picture is drawn, and no row not yet decoded.
                QRect exposed = event->rect().intersected(inner);
                if (rowsReady >= 0)
                    exposed.setBottom(std::min(exposed.bottom(), inset + rowsReady - 1));
                if (!exposed.isEmpty())
                    painter.drawImage(
                        exposed, picture->image(), exposed.translated(-inset, -inset));
            }
        }
        if (border) {
            painter.setPen(Qt::black);
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && clicked)
            clicked();
    }
};

PictureWidget* pictureWidget(QWidget* widget)
{
    return static_cast<PictureWidget*>(widget);
}
} // namespace

PictureBox::PictureBox(Container& parent, Rect place)
    : Control(new PictureWidget(parent.containerWidget()), place)
{
    auto* w = pictureWidget(widget());
    w->picture = &m_picture;
    w->border = m_border;
    w->setAttribute(Qt::WA_NoMousePropagation);
    announcePicture(w);
}

void PictureBox::setPicture(Picture picture)
{
    show(std::move(picture));
}

bool PictureBox::showRead(const std::function<std::optional<Picture>(const FirstRows& first)>& read)
{
    const Picture before = m_picture;
    const QSize sizeBefore(Width(), Height());
    std::optional<Picture> picture = read(firstRows());
    auto* w = pictureWidget(widget());
    const bool shownEarly = std::exchange(w->rowsReady, -1) >= 0;
    if (!picture) {
        if (shownEarly) {
            // The rows shown came from a file that failed further on: the picture goes back.
            m_picture = before;
            resize(sizeBefore.width(), sizeBefore.height());
            w->update();
        }
        return false;
    }
    // After rows shown early the view holds already all it shows of the picture.
    show(std::move(*picture));
    return true;
}

FirstRows PictureBox::firstRows()
{
    QWidget* w = widget();
    if (!m_autoSize || !w->isVisible())
        return {};
    // The rows of a picture placed here that the visible part of the parent shows.
    const int inset = m_border ? borderWidth : 0;
    const int rows
        = w->parentWidget()->visibleRegion().boundingRect().bottom() + 1 - w->y() - inset;
    if (rows <= 0)
        return {};
    return { rows, [this, rows](const QImage& image) { showFirstRows(image, rows); } };
}

void PictureBox::showFirstRows(const QImage& image, int rows)
{
    pictureWidget(widget())->rowsReady = rows;
    m_picture = Picture(image);
    fit();
    widget()->repaint();
}

void PictureBox::show(Picture picture)
{
    // The same picture again (a reload of an unchanged file) is drawn where it stands.
    const bool same = picture.image().cacheKey() == m_picture.image().cacheKey();
    m_picture = std::move(picture);
    if (same)
        return;
    fit();
    widget()->update();
}

void PictureBox::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    fit();
}

void PictureBox::setBorder(bool border)
{
    m_border = border;
    pictureWidget(widget())->border = border;
    fit();
    widget()->update();
}

void PictureBox::fit()
{
    if (!m_autoSize || m_picture.isEmpty())
        return;
    const int inset = m_border ? 2 * borderWidth : 0;
    resize(m_picture.width() + inset, m_picture.height() + inset);
}

Image::Image(Container& parent, Rect place, bool border)
    : Control(new PictureWidget(parent.containerWidget()), place)
    , m_border(border)
{
    auto* w = pictureWidget(widget());
    w->picture = &m_picture;
    w->stretch = true;
    w->border = border;
    w->clicked = [this] { dispatch(Click); };
    w->setAttribute(Qt::WA_NoMousePropagation);
    announcePicture(w, &Click);
}

void Image::setPicture(Picture picture)
{
    m_picture = std::move(picture);
    widget()->update();
}

int Image::innerWidth() const
{
    return Width() - (m_border ? 2 * borderWidth : 0);
}
int Image::innerHeight() const
{
    return Height() - (m_border ? 2 * borderWidth : 0);
}

} // namespace tk
