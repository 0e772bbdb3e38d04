#include "toolkit/picture_box.h"

#include "toolkit/accessible_picture.h"
#include "toolkit/dispatch.h"
#include "toolkit/pictures/fit_scale.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tk {

namespace {
constexpr int borderWidth = 1;
// Rounding left in a scaled size that is not a part of a pixel.
constexpr double sizeSlack = 1e-6;

class PictureWidget final : public QWidget
{
public:
    using QWidget::QWidget;
    const Picture* picture = nullptr;
    // A frame of an animation drawn in the picture's place, when not null.
    QImage frame;
    bool stretch = false;
    bool border = false;
    // While the picture is still being decoded: its top rows in place; -1 once all are.
    int rowsReady = -1;
    // The device pixels a picture pixel covers, along each side.
    double scale = 1;
    std::function<void()> clicked;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const int inset = border ? borderWidth : 0;
        const QRect inner = rect().adjusted(inset, inset, -inset, -inset);
        if (stretch) {
            if (picture && !picture->isEmpty()) {
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(inner, picture->image());
            }
        } else {
            drawExposed(painter, event->region(), event->rect().intersected(inner), inset);
        }
        if (border) {
            painter.setPen(Qt::black);
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

    // Only the exposed part of a large picture is drawn, and no row not yet decoded, over the
    // back colour, which is painted only where no opaque picture pixel covers it. A picture
    // pixel covers `scale` device pixels, so at a scale of 1 the picture is drawn unscaled
    // whatever the device pixel ratio; a larger scale is applied here to the part drawn, and the
    // scaled whole is never made.
    void drawExposed(QPainter& painter, const QRegion& region, QRect exposed, int inset)
    {
        QRegion background = region;
        QRectF target;
        const QImage* shown = nullptr;
        if (picture && !picture->isEmpty()) {
            shown = frame.size() == picture->image().size() ? &frame : &picture->image();
            const double pixels = devicePixelRatioF() / scale;
            const QRectF picturePart = QRectF(QPointF(), QSizeF(picture->image().size()) / pixels);
            target = QRectF(exposed).intersected(picturePart.translated(inset, inset));
            if (rowsReady >= 0)
                target.setBottom(std::min(target.bottom(), inset + rowsReady / pixels));
        }
        if (!target.isEmpty() && !shown->hasAlphaChannel())
            background -= wholePixelsOf(target);
        for (const QRect& part : background)
            painter.fillRect(part, palette().brush(backgroundRole()));
        if (target.isEmpty())
            return;
        const double pixels = devicePixelRatioF() / scale;
        const QRectF source(
            (target.topLeft() - QPointF(inset, inset)) * pixels, target.size() * pixels);
        if (!isOwnScale(scale))
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, *shown, source);
    }

    // The pixels wholly inside `area`.
    static QRect wholePixelsOf(const QRectF& area)
    {
        const QPoint topLeft(int(std::ceil(area.left())), int(std::ceil(area.top())));
        const QPoint end(int(std::floor(area.right())), int(std::floor(area.bottom())));
        return { topLeft, end - QPoint(1, 1) };
    }

    // Accepting the press is what brings the matching release to this widget.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Dragging off the widget before the release cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && clicked)
            clicked();
    }
};

// The cast is unchecked and relies on both controls here handing a PictureWidget to Control.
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
    // The box paints its back colour itself, around an opaque picture only.
    w->setAttribute(Qt::WA_OpaquePaintEvent);
    w->setAttribute(Qt::WA_NoMousePropagation);
    announcePicture(w);
}

void PictureBox::setPicture(Picture picture, double scale)
{
    show(std::move(picture), scale);
}

void PictureBox::setShownFrame(QImage frame)
{
    auto* w = pictureWidget(widget());
    if (w->frame.isNull() && frame.isNull())
        return;
    w->frame = std::move(frame);
    w->update();
}

bool PictureBox::showRead(const std::function<std::optional<Picture>(const FirstRows& first)>& read,
    double scale, const Placement& place)
{
    const Picture before = m_picture;
    const QPoint placeBefore(Left(), Top());
    const QSize sizeBefore(Width(), Height());
    auto* w = pictureWidget(widget());
    const double scaleBefore = w->scale;
    std::optional<Picture> picture = read(firstRows(scale, place));
    const bool shownEarly = std::exchange(w->rowsReady, -1) >= 0;
    if (!picture) {
        if (shownEarly) {
            // The rows shown came from a file that failed further on: the picture goes back.
            m_picture = before;
            w->scale = scaleBefore;
            move(placeBefore.x(), placeBefore.y());
            resize(sizeBefore.width(), sizeBefore.height());
            w->update();
        }
        return false;
    }
    // After rows shown early the view holds already all it shows of the picture.
    show(std::move(*picture), scale);
    return true;
}

FirstRows PictureBox::firstRows(double scale, const Placement& place)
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
    const int pictureRows = int(std::ceil(rows * w->devicePixelRatioF() / scale));
    return { pictureRows, [this, pictureRows, scale, place](const QImage& image) {
                showFirstRows(image, pictureRows, scale, place);
            } };
}

void PictureBox::showFirstRows(const QImage& image, int rows, double scale, const Placement& place)
{
    auto* w = pictureWidget(widget());
    w->rowsReady = rows;
    w->scale = scale;
    m_picture = Picture(image);
    fit();
    if (place) {
        const QPoint at = place(QSize(Width(), Height()));
        move(at.x(), at.y());
    }
    widget()->repaint();
}

void PictureBox::show(Picture picture, double scale)
{
    auto* w = pictureWidget(widget());
    // The same picture again (a reload of an unchanged file) is drawn where it stands.
    const bool same
        = picture.image().cacheKey() == m_picture.image().cacheKey() && scale == w->scale;
    m_picture = std::move(picture);
    w->scale = scale;
    if (same)
        return;
    w->frame = QImage();
    fit();
    w->update();
}

void PictureBox::setScale(double scale)
{
    auto* w = pictureWidget(widget());
    if (scale == w->scale)
        return;
    w->scale = scale;
    fit();
    w->update();
}

double PictureBox::scale() const
{
    return pictureWidget(widget())->scale;
}

QSize PictureBox::shownSize(QSize pixels) const
{
    const double ratio = widget()->devicePixelRatioF();
    const QSize scaled = scaledSize(pixels, scale());
    return { int(std::ceil(scaled.width() / ratio - sizeSlack)),
        int(std::ceil(scaled.height() / ratio - sizeSlack)) };
}

// Turning it on fits the box at once; turning it off leaves the size as it is.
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
    const QSize shown = shownSize(m_picture.image().size());
    resize(shown.width() + inset, shown.height() + inset);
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
QSize Image::innerPixels() const
{
    const double ratio = widget()->devicePixelRatioF();
    return { int(std::lround(innerWidth() * ratio)), int(std::lround(innerHeight() * ratio)) };
}

} // namespace tk
