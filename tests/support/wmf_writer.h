#pragma once

// A writer of small placeable WMF pictures for the tests and the benchmarks.

#include "support/byte_writer.h"

#include <QByteArray>
#include <QPoint>

#include <initializer_list>
#include <vector>

namespace support {

/// A placeable WMF of `side` x `side` pixels at 96 units an inch, built record by record.
class WmfWriter
{
public:
    explicit WmfWriter(int side)
        : m_side(side)
    {
    }

    void record(quint16 function, const std::vector<int>& params)
    {
        testing_support::appendU32(m_body, qint64(params.size()) + 3);
        testing_support::appendU16(m_body, function);
        for (int p : params)
            testing_support::appendU16(m_body, p);
    }

    /// A solid brush of the COLORREF `color`, selected.
    void brush(quint32 color)
    {
        record(0x02FC, { 0, int(color & 0xFFFF), int(color >> 16), 0 });
        record(0x012D, { m_objects++ });
    }

    /// A solid pen `width` units wide of the COLORREF `color`, selected.
    void pen(int width, quint32 color)
    {
        record(0x02FA, { 0, width, 0, int(color & 0xFFFF), int(color >> 16) });
        record(0x012D, { m_objects++ });
    }

    /// The null brush, selected.
    void nullBrush()
    {
        record(0x02FC, { 1, 0, 0, 0 });
        record(0x012D, { m_objects++ });
    }

    /// The null pen, selected.
    void nullPen()
    {
        record(0x02FA, { 5, 0, 0, 0, 0 });
        record(0x012D, { m_objects++ });
    }

    /// One polygon, closed.
    void polygon(const std::vector<QPoint>& points)
    {
        std::vector<int> params { int(points.size()) };
        for (const QPoint& q : points)
            params.insert(params.end(), { q.x(), q.y() });
        record(0x0324, params);
    }

    /// One record of all the polygons, each closed.
    void polyPolygon(const std::vector<std::vector<QPoint>>& polygons)
    {
        std::vector<int> params { int(polygons.size()) };
        for (const auto& p : polygons)
            params.push_back(int(p.size()));
        for (const auto& p : polygons) {
            for (const QPoint& q : p)
                params.insert(params.end(), { q.x(), q.y() });
        }
        record(0x0538, params);
    }

    /// A font `height` pixels high (its em) of the face `face` in the character set `charset`,
    /// selected.
    void font(int height, const QByteArray& face, int charset = 0)
    {
        logFont({ -height, 0, 0, 0, 400, 0, charset << 8, 0, 0 }, face);
    }

    /// A font of the face `face` whose cell is `height` units high and its characters `width`
    /// wide, with lines at `escapement` tenths of a degree, selected.
    void turnedFont(int height, int width, int escapement, const QByteArray& face)
    {
        logFont({ height, width, escapement, escapement, 400, 0, 0, 0, 0 }, face);
    }

    /// A font of the nine words of a LOGFONT before its face (height, width, escapement,
    /// orientation, weight, then the flags two to a word), selected.
    void logFont(std::vector<int> params, const QByteArray& face)
    {
        QByteArray name = face.left(31);
        name.resize(32, '\0');
        for (qsizetype i = 0; i < name.size(); i += 2)
            params.push_back(quint8(name[i]) | quint8(name[i + 1]) << 8);
        record(0x02FB, params);
        record(0x012D, { m_objects++ });
    }

    /// The characters `text` (in the font's character set) with the top left of their cell at `at`.
    void textOut(QPoint at, const QByteArray& text)
    {
        std::vector<int> params { int(text.size()) };
        for (qsizetype i = 0; i < text.size(); i += 2)
            params.push_back(
                quint8(text[i]) | (i + 1 < text.size() ? quint8(text[i + 1]) << 8 : 0));
        params.insert(params.end(), { at.y(), at.x() });
        record(0x0521, params);
    }

    QByteArray finish()
    {
        record(0x0000, {});
        QByteArray file;
        testing_support::appendU32(file, 0x9AC6CDD7);
        for (int v : { 0, 0, 0, m_side, m_side, 96, 0, 0, 0 })
            testing_support::appendU16(file, v);
        for (int v : { 1, 9, 0x300, 0, 0, m_objects, 0, 0, 0 })
            testing_support::appendU16(file, v);
        return file + m_body;
    }

private:
    int m_side;
    int m_objects = 0;
    QByteArray m_body;
};

} // namespace support
