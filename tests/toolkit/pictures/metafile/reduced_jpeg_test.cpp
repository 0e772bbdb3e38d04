#include "support/emf_writer.h"
#include "support/jpeg_writer.h"
#include "toolkit/pictures/embedded_picture.h"
#include "toolkit/pictures/metafile/metafile.h"
#include "toolkit/pictures/metafile/player.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <jpeglib.h>
#include <vector>

namespace {

using support::EmfWriter;

constexpr int jpegSide = 1600;
constexpr int pictureSide = 800;

// A photograph-like JPEG of `side` pixels: a grid of bright and black blocks across a ramp, so
// that a part drawn from the wrong place, at the wrong scale or blurred shows.
QByteArray patternJpeg(int side, const char* format = "JPG")
{
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int y = 0; y < side; ++y)
        painter.fillRect(0, y, side, 1, QColor(y * 255 / side, 128, 255 - y * 255 / side));
    const int cell = side / 16;
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            const int kind = (row + column) % 3;
            if (kind == 2)
                continue;
            const QColor colour = kind == 0
                ? QColor::fromHsv((row * 16 + column) * 7 % 360, 255, 255)
                : QColor(Qt::black);
            painter.fillRect(
                column * cell + cell / 4, row * cell + cell / 4, cell / 2, cell / 2, colour);
        }
    }
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return buffer.data();
}

// An EMF of `pictureSide` pixels whose StretchDIBits record draws part `source` of the JPEG
// over the whole picture; the bitmap's header says 1 x 1 pixels, as producers often write.
QByteArray stretchedJpegEmf(const QByteArray& jpeg, const QRect& source)
{
    QByteArray bits = jpeg;
    bits.append((4 - bits.size() % 4) % 4, '\0');
    QByteArray record = EmfWriter::words({ 0, 0, pictureSide - 1, pictureSide - 1, 0, 0, source.x(),
        source.y(), source.width(), source.height(), 80, 40, 120, jpeg.size(), 0, 0x00CC0020,
        pictureSide, pictureSide, 40, 1, 1 });
    testing_support::appendU16(record, 1);
    testing_support::appendU16(record, 0);
    record += EmfWriter::words({ 4, jpeg.size(), 0, 0, 0, 0 }); // JPEG compression
    EmfWriter w(pictureSide);
    w.record(81, record + bits);
    return w.finish();
}

// An EMF of `pictureSide` pixels whose EMF+ records keep the JPEG as a compressed bitmap object
// and draw all of it into each of `places` in turn.
QByteArray plusJpegEmf(const QByteArray& jpeg, const std::vector<QRectF>& places)
{
    QByteArray object = EmfWriter::words({ 0xDBC01002, 1, 1, 1, 4, 0x0026200A, 1 });
    object += jpeg;
    object.append((4 - object.size() % 4) % 4, '\0');
    QByteArray records
        = EmfWriter::plusRecord(0x4001, 0, EmfWriter::words({ 0xDBC01002, 0, 96, 96 }))
        + EmfWriter::plusRecord(0x4008, 0x0500, object); // image object 0
    for (const QRectF& place : places) {
        records += EmfWriter::plusRecord(0x401A, 0, // draw image object 0, source in pixels
            EmfWriter::words({ 0, 2 })
                + EmfWriter::floats({ 0, 0, float(jpegSide), float(jpegSide), float(place.x()),
                    float(place.y()), float(place.width()), float(place.height()) }));
    }
    EmfWriter w(pictureSide);
    w.plusComment(records + EmfWriter::plusRecord(0x4002, 0, {}));
    return w.finish();
}

// The mean difference of two pictures of one size, per channel, from 0 to 255.
double meanDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            sum += std::abs(qRed(p[column]) - qRed(q[column]))
                + std::abs(qGreen(p[column]) - qGreen(q[column]))
                + std::abs(qBlue(p[column]) - qBlue(q[column]));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

// The share of pixels of which a channel differs by more than `tolerance`: a picture blurred or
// shifted has many along the edges of its blocks.
double shareOff(const QImage& a, const QImage& b, int tolerance)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 off = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            off += std::abs(qRed(p[column]) - qRed(q[column])) > tolerance
                    || std::abs(qGreen(p[column]) - qGreen(q[column])) > tolerance
                    || std::abs(qBlue(p[column]) - qBlue(q[column])) > tolerance
                ? 1
                : 0;
        }
    }
    return double(off) / (double(x.width()) * x.height());
}

} // namespace

// A JPEG that a metafile draws small is decoded at a DCT scale that still gives each output pixel
// a pixel of its own, and the record's source rectangle is taken in that smaller picture's
// pixels: whatever the scale and the part drawn, the picture looks as the part of the whole JPEG,
// smoothed down to the drawn size, looks.
TEST(MetafileReducedJpeg, DrawsThePartOfTheJpegAsAWholeDecodeDoes)
{
    const QByteArray jpeg = patternJpeg(jpegSide);
    const QImage whole = QImage::fromData(jpeg);
    ASSERT_EQ(whole.size(), QSize(jpegSide, jpegSide));
    struct Case
    {
        const char* name;
        QRect source;
        QSize target;
    };
    const Case cases[] = {
        { "whole at the thumbnail size", QRect(0, 0, 1600, 1600), QSize(160, 120) },
        { "whole at a quarter", QRect(0, 0, 1600, 1600), QSize(400, 300) },
        { "whole at its natural size", QRect(0, 0, 1600, 1600), QSize() },
        { "lower right quarter as a thumbnail", QRect(800, 800, 800, 800), QSize(160, 120) },
        { "off-centre strip as a thumbnail", QRect(200, 520, 1200, 400), QSize(160, 120) },
        { "off-centre strip at a third", QRect(200, 520, 1200, 400), QSize(267, 267) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto drawn = tk::metafile::render(stretchedJpegEmf(jpeg, c.source), c.target);
        ASSERT_TRUE(drawn);
        const QImage expected = whole.copy(c.source).scaled(
            drawn->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(meanDifference(*drawn, expected), 3.0);
        EXPECT_LT(shareOff(*drawn, expected, 48), 0.015);
    }
}

// The reduction is the largest of 1/2, 1/4 and 1/8 whose picture still has at least as many
// pixels as the bitmap is drawn across on each axis, however the drawing is turned or mirrored.
TEST(MetafileReducedJpeg, ReducesAsFarAsTheDrawnSizeAllows)
{
    QImage device(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&device);
    struct Case
    {
        QRectF source;
        QPolygonF dest;
        int reduction;
    };
    const QPolygonF square = tk::metafile::parallelogram(QRectF(0, 0, 100, 100));
    const Case cases[] = {
        { QRectF(0, 0, 100, 100), square, 1 },
        { QRectF(0, 0, 199, 199), square, 1 },
        { QRectF(0, 0, 200, 200), square, 2 },
        { QRectF(0, 0, 399, 800), square, 2 },
        { QRectF(0, 0, 400, 400), square, 4 },
        { QRectF(50, 50, 800, 800), square, 8 },
        { QRectF(0, 0, 100000, 100000), square, 8 },
        { QRectF(0, 0, -400, 400), square, 4 },
        { QRectF(0, 0, 400, 400), { { 0, 0 }, { 70.7, 70.7 }, { -70.7, 70.7 } }, 4 },
        { QRectF(0, 0, 400, 400), { { 0, 0 }, { 70.8, 70.8 }, { -70.8, 70.8 } }, 2 },
        { QRectF(0, 0, 0, 400), square, 1 },
    };
    tk::metafile::Player player(&painter, tk::metafile::Dialect::Emf, QTransform());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width() << "x" << c.source.height());
        EXPECT_EQ(player.bitmapReduction(c.source, c.dest), c.reduction);
    }
    tk::metafile::Player measuring(nullptr, tk::metafile::Dialect::Emf, QTransform());
    EXPECT_EQ(measuring.bitmapReduction(QRectF(0, 0, 800, 800), square), 1);
}

// A JPEG is decoded at the reduced scale, its sides rounded up, also one in CMYK that Qt's reader
// decodes; other pictures come at their own size and say so.
TEST(MetafileReducedJpeg, DecodesOnlyJpegsSmaller)
{
    const QByteArray jpeg = patternJpeg(1601);
    const std::vector<JSAMPLE> cmykRow(1601 * 4, 90);
    const QByteArray cmyk = testing_support::writeJpeg(
        1601, 1601, JCS_CMYK, 4, [](jpeg_compress_struct&) {},
        [&cmykRow](int) { return cmykRow.data(); });
    struct Case
    {
        const char* name;
        QByteArray bytes;
        int reduction;
        QSize size;
        int reducedBy;
    };
    const Case cases[] = {
        { "JPEG whole", jpeg, 1, QSize(1601, 1601), 1 },
        { "JPEG halved", jpeg, 2, QSize(801, 801), 2 },
        { "JPEG an eighth", jpeg, 8, QSize(201, 201), 8 },
        { "CMYK JPEG a quarter", cmyk, 4, QSize(401, 401), 4 },
        { "PNG", patternJpeg(300, "PNG"), 4, QSize(300, 300), 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture
            = tk::decodeEmbeddedPictureReduced(c.bytes, qint64(1) << 25, c.reduction);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->image.size(), c.size);
        EXPECT_EQ(picture->reduction, c.reducedBy);
    }
}

// A JPEG that EMF+ records keep as an object is decoded when it is drawn, at the scale of that
// drawing, and decoded finer when a later drawing of it is larger.
TEST(MetafileReducedJpeg, DrawsAnEmfPlusJpegAtEachScaleAsAWholeDecodeDoes)
{
    const QByteArray jpeg = patternJpeg(jpegSide);
    const QImage whole = QImage::fromData(jpeg);
    const QRectF everywhere(0, 0, pictureSide, pictureSide);
    struct Case
    {
        const char* name;
        std::vector<QRectF> places;
        QSize target;
    };
    const Case cases[] = {
        { "as a thumbnail", { everywhere }, QSize(160, 120) },
        { "at its natural size", { everywhere }, QSize() },
        { "small first, then over all", { QRectF(0, 0, 50, 50), everywhere }, QSize() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto drawn = tk::metafile::render(plusJpegEmf(jpeg, c.places), c.target);
        ASSERT_TRUE(drawn);
        const QImage expected
            = whole.scaled(drawn->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(meanDifference(*drawn, expected), 3.0);
        EXPECT_LT(shareOff(*drawn, expected, 48), 0.015);
    }
}
