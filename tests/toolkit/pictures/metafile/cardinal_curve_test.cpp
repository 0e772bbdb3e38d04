#include "toolkit/pictures/metafile/emf_plus.h"

#include <gtest/gtest.h>

namespace {

const QPolygonF square { QPointF(0, 0), QPointF(100, 0), QPointF(100, 100), QPointF(0, 100) };

bool passesThrough(const QPainterPath& path, QPointF p)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        if (QLineF(path.elementAt(i), p).length() < 1e-9)
            return true;
    }
    return false;
}

} // namespace

// A curve runs through every one of its points, bulging out between them as its tension grows;
// with no tension it is the polygon.
TEST(MetafileCardinalCurve, RunsThroughItsPointsAndBulgesWithTension)
{
    const QPainterPath straight = tk::metafile::cardinalCurve(square, 0, true);
    EXPECT_EQ(straight.boundingRect(), QRectF(0, 0, 100, 100));
    double previous = 100;
    for (const double tension : { 0.25, 0.5, 1.0 }) {
        SCOPED_TRACE(tension);
        const QPainterPath curve = tk::metafile::cardinalCurve(square, tension, true);
        for (const QPointF& p : square)
            EXPECT_TRUE(passesThrough(curve, p));
        const double width = curve.boundingRect().width();
        EXPECT_GT(width, previous);
        previous = width;
    }
}

// An open curve draws the segments asked for, from the point asked for, and no more; a closed
// one comes back to its first point.
TEST(MetafileCardinalCurve, DrawsTheSegmentsAskedFor)
{
    const QPainterPath open = tk::metafile::cardinalCurve(square, 0.5, false);
    EXPECT_EQ(open.currentPosition(), square.last());
    EXPECT_EQ(open.elementCount(), 1 + 3 * 3);
    const QPainterPath part = tk::metafile::cardinalCurve(square, 0.5, false, 1, 1);
    EXPECT_EQ(part.elementAt(0), square[1]);
    EXPECT_EQ(part.currentPosition(), square[2]);
    EXPECT_EQ(part.elementCount(), 1 + 3);
    const QPainterPath closed = tk::metafile::cardinalCurve(square, 0.5, true);
    EXPECT_EQ(closed.elementCount(), 1 + 3 * 4);
    EXPECT_EQ(closed.currentPosition(), square[0]);
    EXPECT_TRUE(tk::metafile::cardinalCurve(QPolygonF { QPointF(1, 1) }, 0.5, false).isEmpty());
}
