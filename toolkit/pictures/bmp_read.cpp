#include "toolkit/pictures/bmp_read.h"

#include "toolkit/pictures/decoded_limit.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <optional>

namespace tk {

namespace {
// The most a header, its colour masks and a full palette take before the pixel rows.
constexpr qint64 maxHeaderBytes = 14 + 124 + 256 * 4;

struct Layout
{
    QSize size;
    qint64 offset = 0; // where the file says the rows begin
    qint64 rowsEnd = 0; // where the last row ends, at the latest
    bool readOnce = false; // Qt's reader reads every row itself, and the file holds them all
};

quint32 le(const QByteArray& bytes, qsizetype at, int count)
{
    quint32 value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | (at + i < bytes.size() ? quint8(bytes.at(at + i)) : 0u);
    return value;
}

// Where Qt's reader reads the first row from: the offset the file gives, or the end of the
// header, its colour masks and its palette where the offset points into them.
qint64 rowsStart(const QByteArray& bytes, bool core, int bits, quint32 compression)
{
    const qint64 headerSize = le(bytes, 14, 4);
    const qint64 masks = headerSize != 40 ? 0 : compression == 3 ? 12 : compression == 6 ? 16 : 0;
    const qint64 used = core ? 0 : le(bytes, 46, 4);
    const qint64 colours = bits > 8 ? 0 : used != 0 ? std::min<qint64>(used, 256) : 1 << bits;
    const qint64 headerEnd = 14 + headerSize + masks + colours * (core ? 3 : 4);
    return std::max<qint64>(le(bytes, 10, 4), std::min(headerEnd, maxHeaderBytes));
}

std::optional<Layout> layoutOf(const HeaderReader& read)
{
    const QByteArray bytes = read(0, 50);
    if (bytes.size() < 30 || !bytes.startsWith("BM"))
        return std::nullopt;
    const bool core = le(bytes, 14, 4) == 12;
    // Each side in its own type: a conditional of an unsigned and a signed side would read a
    // negative width as four thousand million pixels.
    const qint64 width = core ? qint64(le(bytes, 18, 2)) : qint64(qint32(le(bytes, 18, 4)));
    const qint64 height
        = core ? qint64(qint16(le(bytes, 20, 2))) : qint64(qint32(le(bytes, 22, 4)));
    const int bits = int(le(bytes, core ? 24 : 28, 2));
    const quint32 compression = core ? 0 : le(bytes, 30, 4);
    if (width <= 0 || height == 0 || bits <= 0 || bits > 32)
        return std::nullopt;
    Layout layout;
    layout.size = QSize(int(width), int(height < 0 ? -height : height));
    layout.offset = le(bytes, 10, 4);
    const qint64 stride = (width * bits + 31) / 32 * 4;
    // Rows of more than the largest picture hold no picture the program shows: nothing is
    // padded, nor read, for them.
    if (stride * layout.size.height() > maxDecodedBytes)
        return std::nullopt;
    layout.rowsEnd = rowsStart(bytes, core, bits, compression) + stride * layout.size.height();
    // Qt reads the rows of 1, 16, 24 and 32 bits whatever the compression says, those of 4 and
    // 8 bits only when they are not compressed, and none of other depths.
    const bool rowsRead = bits == 1 || bits == 16 || bits == 24 || bits == 32
        || ((bits == 4 || bits == 8) && compression == 0);
    layout.readOnce = rowsRead && read(layout.rowsEnd - 1, 1).size() == 1;
    return layout;
}

// Qt's reader writes into the picture it is given when that has the size and format it
// decodes to. The picture is filled first, and the file padded to its last row, with zero bits
// or with one bits.
struct Filled
{
    QImage image;
    bool intoGiven = false;
};

Filled readFilled(
    const QByteArray& bytes, const Layout& layout, QSize size, QImage::Format format, bool ones)
{
    QByteArray padded = bytes;
    if (padded.size() < layout.rowsEnd)
        padded.append(qsizetype(layout.rowsEnd - padded.size()), ones ? char(0xff) : '\0');
    QBuffer buffer(&padded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    QImage image(size, format);
    if (image.isNull())
        return {};
    image.fill(!ones ? 0u : image.depth() == 1 ? 1u : image.depth() == 8 ? 255u : ~0u);
    const uchar* const given = image.constBits();
    if (!reader.read(&image))
        return {};
    const bool intoGiven = image.constBits() == given;
    return { std::move(image), intoGiven };
}

bool samePixel(const QImage& a, const QImage& b, int x, int y)
{
    switch (a.depth()) {
    case 1:
        return a.pixelIndex(x, y) == b.pixelIndex(x, y);
    case 8:
        return a.constScanLine(y)[x] == b.constScanLine(y)[x];
    default:
        return reinterpret_cast<const QRgb*>(a.constScanLine(y))[x]
            == reinterpret_cast<const QRgb*>(b.constScanLine(y))[x];
    }
}

// What the two readings filled differently is what the file did not give: black.
QImage blackWhereUnread(const QImage& low, const QImage& high)
{
    QImage out = low.depth() == 32
        ? low
        : low.convertToFormat(low.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const qsizetype rowBytes = (qsizetype(low.width()) * low.depth() + 7) / 8;
    for (int y = 0; y < low.height(); ++y) {
        if (std::memcmp(low.constScanLine(y), high.constScanLine(y), size_t(rowBytes)) == 0)
            continue;
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < low.width(); ++x) {
            if (!samePixel(low, high, x, y))
                row[x] = qRgb(0, 0, 0);
        }
    }
    return out;
}
} // namespace

QImage readBmp(const QByteArray& bytes)
{
    const std::optional<Layout> layout = layoutOf(headerReader(bytes));
    if (!layout || layout->offset > bytes.size())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    if (layout->readOnce)
        return reader.read();
    // The first reading tells the format and size Qt decodes to where the header's guess was
    // wrong (an alpha mask); a reading that does not write into the picture it is given shows
    // nothing, as its picture holds what the memory held.
    QSize size = layout->size;
    QImage::Format format = reader.imageFormat();
    Filled low = readFilled(bytes, *layout, size, format, false);
    if (!low.image.isNull() && !low.intoGiven) {
        size = low.image.size();
        format = low.image.format();
        low = readFilled(bytes, *layout, size, format, false);
    }
    const Filled high = readFilled(bytes, *layout, size, format, true);
    if (!low.intoGiven || !high.intoGiven)
        return {};
    return blackWhereUnread(low.image, high.image);
}

bool bmpReadOnce(const HeaderReader& read)
{
    const std::optional<Layout> layout = layoutOf(read);
    return layout && layout->readOnce;
}

} // namespace tk
