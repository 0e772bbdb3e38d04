#pragma once

// A writer of small EMF pictures for the tests and the benchmarks.

#include "byte_writer.h"

#include <QByteArray>
#include <QPoint>
#include <QString>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <vector>

namespace support {

/// An EMF of `width` x `height` pixels at 96 dots per inch, built record by record.
class EmfWriter
{
public:
    explicit EmfWriter(int side)
        : EmfWriter(side, side)
    {
    }
    EmfWriter(int width, int height)
        : m_width(width)
        , m_height(height)
    {
    }

    void record(quint32 type, const QByteArray& payload)
    {
        testing_support::appendU32(m_body, type);
        testing_support::appendU32(m_body, quint32(8 + payload.size()));
        m_body.append(payload);
        ++m_records;
    }

    static QByteArray words(std::initializer_list<qint64> values)
    {
        QByteArray b;
        for (qint64 v : values)
            testing_support::appendU32(b, quint32(v));
        return b;
    }

    static QByteArray floats(std::initializer_list<float> values)
    {
        QByteArray b;
        for (float v : values) {
            quint32 bits = 0;
            std::memcpy(&bits, &v, 4);
            testing_support::appendU32(b, bits);
        }
        return b;
    }

    void pen(quint32 style, int width, quint32 color, quint32 slot = 1)
    {
        record(38, words({ slot, style, width, 0, color })); // create pen
        record(37, words({ slot })); // select
    }
    /// An extended pen, which may be geometric, drawn with a solid brush.
    void extPen(quint32 style, int width, quint32 color, quint32 slot = 1)
    {
        record(95, words({ slot, 0, 0, 0, 0, style, width, 0, color, 0, 0 }));
        record(37, words({ slot }));
    }
    void brush(quint32 color, quint32 slot = 2)
    {
        record(39, words({ slot, 0, color, 0 })); // create solid brush
        record(37, words({ slot }));
    }
    /// A font `height` pixels high (and `width` wide, or as the face is) whose lines run at
    /// `escapement` tenths of a degree.
    void font(int height, qint64 escapement, quint32 slot = 3, int width = 0)
    {
        QByteArray b = words({ slot, -height, width, escapement, escapement, 400 });
        b.append(8, '\0'); // italic, underline, strike-out, charset, precisions, quality, pitch
        const QString face = QStringLiteral("DejaVu Sans");
        for (const QChar c : face)
            testing_support::appendU16(b, c.unicode());
        b.append(64 - 2 * face.size(), '\0');
        record(82, b); // create font
        record(37, words({ slot }));
    }
    /// Text at `at` in the selected font, each character `advance` units after the one before
    /// when an advance is given.
    void text(QPoint at, const QString& characters, std::optional<int> advance = {})
    {
        const qint64 padded = (characters.size() * 2 + 3) / 4 * 4;
        QByteArray b = words({ 0, 0, m_width, m_height, 1 }) + floats({ 1, 1 });
        b.append(words(
            { at.x(), at.y(), characters.size(), 76, 0, 0, 0, 0, 0, advance ? 76 + padded : 0 }));
        for (const QChar c : characters)
            testing_support::appendU16(b, c.unicode());
        if (b.size() % 4)
            b.append(2, '\0');
        for (qsizetype i = 0; advance && i < characters.size(); ++i)
            testing_support::appendU32(b, *advance);
        record(84, b); // text out
    }
    void line(QPoint from, QPoint to)
    {
        record(27, words({ from.x(), from.y() })); // move to
        record(54, words({ to.x(), to.y() })); // line to
    }
    void rectangle(int left, int top, int right, int bottom)
    {
        record(43, words({ left, top, right, bottom }));
    }
    /// A polygon (86) or polyline (87) of 16-bit points.
    void poly16(quint32 type, const std::vector<QPoint>& points)
    {
        QByteArray b = words({ 0, 0, m_width, m_height, qint64(points.size()) });
        for (const QPoint& p : points) {
            testing_support::appendU16(b, quint16(qint16(p.x())));
            testing_support::appendU16(b, quint16(qint16(p.y())));
        }
        record(type, b);
    }

    /// One EMF+ record, to go into `plusComment`.
    static QByteArray plusRecord(quint16 type, quint16 flags, const QByteArray& data)
    {
        QByteArray b;
        testing_support::appendU16(b, type);
        testing_support::appendU16(b, flags);
        testing_support::appendU32(b, quint32(12 + data.size()));
        testing_support::appendU32(b, quint32(data.size()));
        return b + data;
    }
    /// A comment record carrying EMF+ records.
    void plusComment(const QByteArray& records)
    {
        QByteArray b;
        testing_support::appendU32(b, quint32(4 + records.size()));
        b.append("EMF+", 4);
        record(70, b + records);
    }

    QByteArray finish()
    {
        record(14, words({ 0, 16, 20 })); // end of file
        const qint64 frameWidth = std::llround(m_width * 2540.0 / 96);
        const qint64 frameHeight = std::llround(m_height * 2540.0 / 96);
        QByteArray header
            = words({ 0, 0, m_width - 1, m_height - 1, 0, 0, frameWidth, frameHeight });
        testing_support::appendU32(header, 0x464D4520); // signature
        testing_support::appendU32(header, 0x10000); // version
        testing_support::appendU32(header, quint32(88 + m_body.size()));
        testing_support::appendU32(header, quint32(m_records + 1));
        testing_support::appendU16(header, 3); // handles
        testing_support::appendU16(header, 0);
        header.append(words({ 0, 0, 0, 1920, 1080, 508, 286 }));
        QByteArray file;
        testing_support::appendU32(file, 1);
        testing_support::appendU32(file, quint32(8 + header.size()));
        return file + header + m_body;
    }

private:
    int m_width, m_height;
    QByteArray m_body;
    int m_records = 0;
};

} // namespace support
