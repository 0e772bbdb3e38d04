#include "toolkit/units.h"
#include "viewer/slide_view.h"

#include <algorithm>
#include <cmath>

namespace viewer {

tk::Rect SlideView::ownViewingArea()
{
    return tk::twipsRect(240, 120, 11295, 7695);
}

void SlideView::applyViewingArea()
{
    const tk::Rect own = ownViewingArea();
    if (m_fitting) {
        Picture1.move(0, 0);
        Picture1.resize(ScaleWidth(), ScaleHeight());
    } else {
        Picture1.move(own.left, own.top);
        Picture1.resize(own.width, own.height);
    }
}

QSize SlideView::fitArea() const
{
    if (!m_fitting)
        return {};
    const double ratio = pixelRatio();
    return { int(std::floor(Picture1.Width() * ratio)),
        int(std::floor(Picture1.Height() * ratio)) };
}

QPoint SlideView::restPlace(QSize shown) const
{
    if (!m_fitting)
        return { restLeft, restTop };
    return { Picture1.Left() + std::max(0, (Picture1.Width() - shown.width()) / 2),
        Picture1.Top() + std::max(0, (Picture1.Height() - shown.height()) / 2) };
}

// On its way to a new size the window shows the fitted picture it holds scaled to each size as
// it is drawn, which reads nothing; the picture is read for the size the window settles at.
void SlideView::Form_Resizing()
{
    if (!m_fitting || m_zoom || Thumbs || Picture2.picture().isEmpty())
        return;
    applyViewingArea();
    const QSize held(Picture2.picture().width(), Picture2.picture().height());
    const QSize area = fitArea();
    // The scale the held picture was read at, which its new scale never takes past its own size.
    const double read = m_shownScale / Picture2.scale();
    const double scale = std::min(
        { 1.0 / read, double(area.width()) / held.width(), double(area.height()) / held.height() });
    Picture2.setScale(scale);
    m_shownScale = read * scale;
    const QPoint rest = restPlace(QSize(Picture2.Width(), Picture2.Height()));
    Picture2.move(rest.x(), rest.y());
    sizeScrollBars();
}

// The fit follows the window: the picture read ahead for the old size is of no use any more,
// and the picture shown is fitted again, leaving any zoom of it.
void SlideView::Form_Resize()
{
    if (!m_fitting)
        return;
    ahead.drop(tk::Drop::Ahead);
    m_zoom.reset();
    if (Thumbs)
        applyViewingArea();
    else
        ShowPicture();
}

} // namespace viewer
