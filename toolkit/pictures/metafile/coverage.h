#pragma once

#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QRect>

namespace tk::metafile {

/// How many polygon edges cross each pixel row of an area: their sum, the sum of their squares,
/// which is what an antialiasing rasteriser that keeps each row's cells sorted pays, and the most
/// in one row.
struct RowCrossings
{
    qint64 crossings = 0;
    qint64 squares = 0;
    qint64 most = 0;
};

/// Counts the crossings of the edges of `polygons` (each closed) with the rows of `area`, in a
/// time linear in the edges and the rows.
RowCrossings rowCrossings(const QList<QPolygonF>& polygons, const QRect& area);

/// The part of each pixel of `area` that `polygons` (each closed) cover by `rule`, sampled at
/// `samples` x `samples` points a pixel: an alpha mask of the size of `area`. The time grows
/// with the edge crossings of the sampled rows and the samples, never with their square.
QImage coverageMask(
    const QList<QPolygonF>& polygons, Qt::FillRule rule, const QRect& area, int samples);

} // namespace tk::metafile
