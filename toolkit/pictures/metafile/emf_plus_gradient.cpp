/*
 * Turns the data of a path gradient into a radial Qt gradient on the unit circle, which the brush
 * transform stretches over the bounds of the boundary. Data that cannot be used yields a solid
 * brush in the centre colour.
 */
#include "toolkit/pictures/metafile/emf_plus.h"

#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace tk::metafile {

namespace {

constexpr quint32 maxSurroundingColors = 4096;

} // namespace

QBrush readPathGradient(ByteReader& r)
{
    const quint32 flags = r.u32();
    r.u32(); // wrap mode
    const QColor centre = plusColor(r.u32());
    const float cx = r.f32(), cy = r.f32();
    const quint32 colors = r.u32();
    if (!r.ok() || colors > maxSurroundingColors)
        return QBrush(centre);
    QColor surrounding = centre;
    // Only the first colour is used, but all are read to bring the reader to the boundary data.
    // With none, the centre colour fills the whole.
    for (quint32 i = 0; i < colors; ++i) {
        const QColor c = plusColor(r.u32());
        if (i == 0)
            surrounding = c;
    }
    QRectF bounds;
    if (flags & BrushDataPath) {
        const qint32 size = r.i32();
        if (const auto path = readPlusPath(r.sub(std::max(size, 0))))
            bounds = path->boundingRect();
    } else {
        const quint32 count = r.u32();
        bounds = readPlusPoints(r, std::min<quint32>(count, 1u << 20), 0).boundingRect();
    }
    QTransform transform;
    if (flags & BrushDataTransform) {
        const float m11 = r.f32(), m12 = r.f32(), m21 = r.f32(), m22 = r.f32(), dx = r.f32(),
                    dy = r.f32();
        transform = QTransform(m11, m12, m21, m22, dx, dy);
    }
    const double rx = bounds.width() / 2, ry = bounds.height() / 2;
    // Written as a negation so that a NaN radius is refused as well.
    if (!r.ok() || !(rx > 0 && ry > 0) || !std::isfinite(rx + ry + cx + cy)
        || !transform.isInvertible())
        return QBrush(centre);
    // The colours run from the centre point out to the boundary, which the gradient takes as
    // the ellipse within its bounds.
    const QPointF c = bounds.center();
    // The centre point in units of the radii: (150, 50) in bounds of 200 by 100 at the origin
    // gives (0.5, 0). A point on or beyond the circle is pulled in to 0.99.
    QPointF focal((cx - c.x()) / rx, (cy - c.y()) / ry);
    const double reach = std::hypot(focal.x(), focal.y());
    if (reach > 0.99)
        focal *= 0.99 / reach;
    QRadialGradient gradient(QPointF(0, 0), 1, focal);
    gradient.setColorAt(0, centre);
    gradient.setColorAt(1, surrounding);
    QBrush brush(gradient);
    // The unit circle is first fitted to the bounds, then the brush's own transform applies.
    brush.setTransform(QTransform(rx, 0, 0, ry, c.x(), c.y()) * transform);
    return brush;
}

} // namespace tk::metafile
