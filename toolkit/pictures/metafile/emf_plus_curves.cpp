#include "toolkit/pictures/metafile/emf_plus.h"

#include <cmath>

namespace tk::metafile {

namespace {

/// GDI+ scales a curve's tension by this before taking it as the length of the tangents, in
/// units of the distance between a point's neighbours.
constexpr double tensionScale = 0.3;

} // namespace

QPainterPath cardinalCurve(
    const QPolygonF& points, double tension, bool closed, qsizetype first, qsizetype segments)
{
    QPainterPath path;
    const qsizetype n = points.size();
    if (n < 2 || !std::isfinite(tension))
        return path;
    const double k = tension * tensionScale;
    // The neighbour of point `i`, wrapping round on closed curves and held at the ends of
    // open ones.
    auto at = [&](qsizetype i) {
        if (closed)
            return points[((i % n) + n) % n];
        return points[std::clamp<qsizetype>(i, 0, n - 1)];
    };
    const qsizetype last = closed ? n : n - 1;
    first = std::clamp<qsizetype>(first, 0, last - 1);
    const qsizetype end = segments < 0 ? last : std::min(last, first + segments);
    path.moveTo(at(first));
    for (qsizetype i = first; i < end; ++i) {
        const QPointF c1 = at(i) + k * (at(i + 1) - at(i - 1));
        const QPointF c2 = at(i + 1) - k * (at(i + 2) - at(i));
        path.cubicTo(c1, c2, at(i + 1));
    }
    if (closed)
        path.closeSubpath();
    return path;
}

} // namespace tk::metafile
