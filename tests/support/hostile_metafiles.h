#pragma once

// Metafiles made to be costly to draw: EMF self-intersecting stars and spirals of many points,
// filled or drawn as wide and dashed lines, or clipped by a star, and WMFs whose polygons, filled
// or drawn as wide lines, reach millions of pixels beyond the picture. Each draws a red square in
// its top-left corner first, so that what was drawn before the costly record can be checked to
// stay. Shared by the metafile tests and the benchmark.

#include "support/emf_writer.h"
#include "support/wmf_writer.h"

#include <QPoint>
#include <QString>

#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

namespace support {

/// A star of `n` points whose edges run nearly across the circle, each crossing most others.
inline std::vector<QPoint> starPoints(int n, int side)
{
    int step = n / 2 - 1;
    while (step > 1 && std::gcd(n, step) != 1)
        --step;
    std::vector<QPoint> points;
    const double r = side * 0.45, c = side / 2.0;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * double(i) * step / n;
        points.emplace_back(
            int(std::lround(c + r * std::cos(a))), int(std::lround(c + r * std::sin(a))));
    }
    return points;
}

/// A spiral of `n` points winding `turns` times out from the centre.
inline std::vector<QPoint> spiralPoints(int n, int side, int turns)
{
    std::vector<QPoint> points;
    const double c = side / 2.0;
    for (int i = 0; i < n; ++i) {
        const double f = double(i) / n, a = 2 * std::numbers::pi * turns * f;
        points.emplace_back(int(std::lround(c + c * 0.9 * f * std::cos(a))),
            int(std::lround(c + c * 0.9 * f * std::sin(a))));
    }
    return points;
}

struct HostileMetafile
{
    QString name;
    QByteArray bytes;
};

/// A WMF picture of `side` units whose window, once the picture's frame is set, shrinks to
/// `window` units, with a red square of `square` units in its top-left corner.
inline WmfWriter redSquareInShrunkWindow(int side, int window, int square)
{
    WmfWriter w(side);
    w.record(0x020B, { 0, 0 }); // window origin
    w.record(0x020C, { side, side }); // window extent, y then x: the frame
    w.record(0x020C, { window, window });
    w.nullPen();
    w.brush(0x0000FF);
    w.record(0x041B, { square, square, 0, 0 }); // rectangle: bottom, right, top, left
    return w;
}

/// A WMF picture of `side` units whose window, once the picture's frame is set, shrinks to 8
/// units, so that a unit is an eighth of the picture: a red unit square, then a blue fill of its
/// right half with, in the same record, a zigzag of `teeth` teeth left of the picture from 32,000
/// units above it to 32,000 below, which a rasteriser walks row by row although it draws nothing
/// there.
inline QByteArray farZigzagWmf(int side, int teeth)
{
    WmfWriter w = redSquareInShrunkWindow(side, 8, 1);
    w.brush(0xFF0000);
    std::vector<QPoint> zigzag;
    for (int i = 0; i <= 2 * teeth; ++i)
        zigzag.emplace_back(-32000 + i * 31000 / (2 * teeth), i % 2 ? 32000 : -32000);
    w.polyPolygon({ zigzag, { { 4, 0 }, { 8, 0 }, { 8, 8 }, { 4, 8 } } });
    return w.finish();
}

/// A WMF picture of `side` units whose window, once the picture's frame is set, shrinks to 80
/// units: a red square of 8 units, then a polygon of `points` points drawn in a line 4 units
/// wide, up and down through the middle of the picture a unit apart, between 32,000 units above
/// and below it. The rasteriser walks the rows of the line's outline out there once for each
/// band of the picture it renders, and more often where the outline turns back on itself.
inline QByteArray farStrokedPolygonWmf(int side, int points)
{
    WmfWriter w = redSquareInShrunkWindow(side, 80, 8);
    w.pen(4, 0xFF0000);
    w.nullBrush();
    std::vector<QPoint> polygon;
    polygon.reserve(std::size_t(points));
    for (int i = 0; i < points; ++i)
        polygon.emplace_back(40 + i, i % 2 ? 32000 : -32000);
    w.polygon(polygon);
    return w.finish();
}

/// The side of every picture, in pixels at its natural size.
constexpr int hostileSide = 800;

/// The costly pictures, from a few thousand points to 65,000.
inline std::vector<HostileMetafile> hostileMetafiles()
{
    constexpr quint32 red = 0x0000FF, blue = 0xFF0000; // COLORREF: blue in the third byte
    constexpr quint32 geometric = 0x10000, dash = 1, flatCap = 0x200;
    const int s = hostileSide;
    auto start = [&] {
        EmfWriter w(s);
        w.pen(5, 0, 0); // null pen
        w.brush(red);
        w.rectangle(0, 0, 40, 40);
        return w;
    };
    std::vector<HostileMetafile> files;
    for (int n : { 2000, 10000, 65000 }) {
        EmfWriter fill = start();
        fill.pen(0, 1, 0);
        fill.brush(blue);
        fill.poly16(86, starPoints(n, s));
        files.push_back({ QStringLiteral("star %1 filled").arg(n), fill.finish() });
        EmfWriter wide = start();
        wide.pen(0, 20, blue);
        wide.poly16(87, starPoints(n, s));
        files.push_back({ QStringLiteral("star %1 wide line").arg(n), wide.finish() });
    }
    EmfWriter dashed = start();
    dashed.pen(geometric | dash | flatCap, 12, blue);
    dashed.poly16(87, starPoints(10000, s));
    files.push_back({ QStringLiteral("star 10000 wide dashed"), dashed.finish() });
    EmfWriter spiral = start();
    spiral.pen(0, 30, blue);
    spiral.poly16(87, spiralPoints(65000, s, 400));
    files.push_back({ QStringLiteral("spiral 65000 wide line"), spiral.finish() });
    EmfWriter clipped = start();
    clipped.record(59, {}); // begin path
    clipped.poly16(86, starPoints(10000, s));
    clipped.record(60, {}); // end path
    clipped.record(67, EmfWriter::words({ 1 })); // select clip path, intersecting
    clipped.brush(blue);
    clipped.rectangle(0, 0, s, s);
    files.push_back({ QStringLiteral("star 10000 clip"), clipped.finish() });
    files.push_back({ QStringLiteral("wmf zigzag far outside"), farZigzagWmf(s, 8) });
    for (int points : { 4, 6 }) {
        files.push_back({ QStringLiteral("wmf %1-point line far out").arg(points),
            farStrokedPolygonWmf(s, points) });
    }
    return files;
}

} // namespace support
