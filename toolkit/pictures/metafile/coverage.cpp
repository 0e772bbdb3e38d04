/*
 * Turns polygons into edges that know which rows' centres they cross, then either counts those
 * crossings or samples a mask from them. Both public functions share one edge helper, called with
 * one row a pixel for counting and `samples` rows a pixel for the mask. The mask is swept
 * downwards: edges sorted by first row join an active list, each adds its direction at the column
 * it crosses, and a running sum along the row gives the winding number at each sample.
 */
#include "toolkit/pictures/metafile/coverage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tk::metafile {

namespace {

struct Edge
{
    double x0, y0, slope; // x at y0; x step per unit of y
    int firstRow, endRow; // the sampled rows whose centres it crosses, end excluded
    int direction; // +1 downwards, -1 upwards
};

/// The edges of the polygons in sampled rows of `scale` a pixel, from `top`, with the rows whose
/// sample centres they cross, limited to `rows` rows.
std::vector<Edge> edgesOf(const QList<QPolygonF>& polygons, double top, int scale, int rows)
{
    std::vector<Edge> edges;
    for (const QPolygonF& polygon : polygons) {
        const qsizetype n = polygon.size();
        for (qsizetype i = 0; i < n; ++i) {
            QPointF a = polygon[i], b = polygon[(i + 1) % n];
            // A horizontal edge crosses no row centre and would make the slope below divide by
            // zero.
            if (!std::isfinite(a.x() + a.y() + b.x() + b.y()) || a.y() == b.y())
                continue;
            const int direction = a.y() < b.y() ? 1 : -1;
            if (direction < 0)
                std::swap(a, b);
            const double ya = (a.y() - top) * scale, yb = (b.y() - top) * scale;
            // Half-open, so a vertex shared by two edges counts once: from 0.5 to 2.5 gives rows 0
            // and 1, and an edge going on from 2.5 starts at row 2. Clamping comes before the cast
            // because a double outside int's range must not be converted.
            const int first = int(std::clamp(std::ceil(ya - 0.5), 0.0, double(rows)));
            const int end = int(std::clamp(std::ceil(yb - 0.5), 0.0, double(rows)));
            if (first >= end)
                continue;
            const double slope = (b.x() - a.x()) / (b.y() - a.y());
            edges.push_back({ a.x(), a.y(), slope, first, end, direction });
        }
    }
    return edges;
}

} // namespace

RowCrossings rowCrossings(const QList<QPolygonF>& polygons, const QRect& area)
{
    RowCrossings result;
    if (area.isEmpty())
        return result;
    const int rows = area.height();
    // Holds changes in the count, summed up below; the extra slot takes edges that end at the last
    // row.
    std::vector<qint64> starts(std::size_t(rows) + 1, 0);
    for (const Edge& e : edgesOf(polygons, area.top(), 1, rows)) {
        ++starts[std::size_t(e.firstRow)];
        --starts[std::size_t(e.endRow)];
    }
    qint64 active = 0;
    for (int row = 0; row < rows; ++row) {
        active += starts[std::size_t(row)];
        result.crossings += active;
        result.squares += active * active;
        result.most = std::max(result.most, active);
    }
    return result;
}

QImage coverageMask(
    const QList<QPolygonF>& polygons, Qt::FillRule rule, const QRect& area, int samples)
{
    QImage mask(area.size(), QImage::Format_Alpha8);
    if (mask.isNull())
        return mask;
    mask.fill(0);
    const int s = std::max(samples, 1);
    const int rows = area.height() * s, columns = area.width() * s;
    std::vector<Edge> edges = edgesOf(polygons, area.top(), s, rows);
    std::sort(edges.begin(), edges.end(),
        [](const Edge& a, const Edge& b) { return a.firstRow < b.firstRow; });
    // Crossings left of the area land in column 0 and still count; those to the right land in the
    // extra slot, which the sum never reads.
    std::vector<int> winding(std::size_t(columns) + 1);
    std::vector<int> covered(std::size_t(area.width()));
    struct Active
    {
        // The step is the plain slope, as x and y are scaled alike.
        double x, step; // in samples, at the current row and from one row to the next
        int endRow, direction;
    };
    std::vector<Active> active;
    std::size_t next = 0;
    for (int row = 0; row < rows; ++row) {
        const double y = area.top() + (row + 0.5) / s;
        for (; next < edges.size() && edges[next].firstRow == row; ++next) {
            const Edge& e = edges[next];
            active.push_back({ (e.x0 + (y - e.y0) * e.slope - area.left()) * s, e.slope, e.endRow,
                e.direction });
        }
        std::fill(winding.begin(), winding.end(), 0);
        for (std::size_t i = 0; i < active.size();) {
            Active& a = active[i];
            if (a.endRow <= row) {
                // The last edge takes the ended one's place, and `i` stays so that it is examined
                // too.
                a = active.back();
                active.pop_back();
                continue;
            }
            const int column = int(std::clamp(std::ceil(a.x - 0.5), 0.0, double(columns)));
            winding[std::size_t(column)] += a.direction;
            a.x += a.step;
            ++i;
        }
        int sum = 0;
        for (int column = 0; column < columns; ++column) {
            sum += winding[std::size_t(column)];
            const bool inside = rule == Qt::OddEvenFill ? (sum & 1) : sum != 0;
            covered[std::size_t(column / s)] += inside;
        }
        if ((row + 1) % s)
            continue;
        uchar* line = mask.scanLine(row / s);
        for (int x = 0; x < area.width(); ++x) {
            // With 4 samples, 8 covered of 16 give 8 * 255 / 16 = 127.
            line[x] = uchar(covered[std::size_t(x)] * 255 / (s * s));
            covered[std::size_t(x)] = 0;
        }
    }
    return mask;
}

} // namespace tk::metafile
