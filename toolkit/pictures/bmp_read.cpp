#include "toolkit/pictures/bmp_read.h"

#include "toolkit/pictures/colour/colour_profile.h"
#include "toolkit/pictures/decoded_limit.h"
#include "toolkit/pictures/qt_reader.h"

#include <QBuffer>
#include <QColorSpace>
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
};

// Where Qt's reader reads the first row from: the offset the file gives, or the end of the
// header, its colour masks and its palette where the offset points into them.
qint64 rowsStart(const BmpHeader& h)
{
    const qint64 masks = h.headerSize != 40 ? 0
        : h.compression == 3                ? 12
        : h.compression == 6                ? 16
                                            : 0;
    const qint64 colours = h.bits > 8 ? 0
        : h.coloursUsed != 0          ? std::min<qint64>(h.coloursUsed, 256)
                                      : qint64(1) << h.bits;
    const qint64 headerEnd = 14 + qint64(h.headerSize) + masks + colours * (h.core ? 3 : 4);
    return std::max<qint64>(h.offset, std::min(headerEnd, maxHeaderBytes));
}

std::optional<Layout> layoutOf(const BmpHeader& h)
{
    if (h.width <= 0 || h.height == 0 || h.bits <= 0 || h.bits > 32)
        return std::nullopt;
    Layout layout;
    layout.size = QSize(int(h.width), int(h.height < 0 ? -h.height : h.height));
    layout.offset = h.offset;
    const qint64 stride = (h.width * h.bits + 31) / 32 * 4;
    // Rows of more than the largest picture hold no picture the program shows: nothing is
    // padded, nor read, for them.
    if (stride * layout.size.height() > maxDecodedBytes)
        return std::nullopt;
    layout.rowsEnd = rowsStart(h) + stride * layout.size.height();
    return layout;
}

// A pixel whose index lies past the file's palette is black, as a row the file does not hold
// is; Qt's reader leaves such indices to whatever its conversions make of them.
QImage blackPastPalette(QImage image)
{
    if (image.depth() > 8 || image.format() == QImage::Format_Alpha8
        || image.format() == QImage::Format_Grayscale8)
        return image;
    const qsizetype full = qsizetype(1) << image.depth();
    if (image.colorCount() < full) {
        QList<QRgb> table = image.colorTable();
        table.resize(full, qRgb(0, 0, 0));
        image.setColorTable(table);
    }
    return image;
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
    return { blackPastPalette(std::move(image)), intoGiven };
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

std::optional<BmpHeader> readBmpHeader(const HeaderReader& read)
{
    const Header h(read, 0, 50);
    if (!h.has(30) || !h.startsWith("BM"))
        return std::nullopt;
    BmpHeader header;
    header.headerSize = h.le32(14);
    header.core = header.headerSize == 12;
    // Each side in its own type: a conditional of an unsigned and a signed side would read a
    // negative width as four thousand million pixels.
    header.width = header.core ? qint64(h.le16(18)) : qint64(qint32(h.le32(18)));
    header.height = header.core ? qint64(qint16(h.le16(20))) : qint64(qint32(h.le32(22)));
    header.bits = int(h.le16(header.core ? 24 : 28));
    header.compression = header.core ? 0 : h.le32(30);
    header.offset = h.le32(10);
    header.coloursUsed = header.core ? 0 : h.le32(46);
    return header;
}

bool bmpReadOnce(const BmpHeader& header, const HeaderReader& read)
{
    const std::optional<Layout> layout = layoutOf(header);
    if (!layout)
        return false;
    // Qt reads the rows of 1, 16, 24 and 32 bits whatever the compression says, those of 4 and
    // 8 bits only when they are not compressed, and none of other depths.
    const int bits = header.bits;
    const bool rowsRead = bits == 1 || bits == 16 || bits == 24 || bits == 32
        || ((bits == 4 || bits == 8) && header.compression == 0);
    return rowsRead && read(layout->rowsEnd - 1, 1).size() == 1;
}

QImage readBmp(const QByteArray& bytes)
{
    const HeaderReader read = headerReader(bytes);
    const std::optional<BmpHeader> header = readBmpHeader(read);
    const std::optional<Layout> layout = header ? layoutOf(*header) : std::nullopt;
    if (!layout || layout->offset > bytes.size())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    if (bmpReadOnce(*header, read))
        return blackPastPalette(reader.read());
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

QImage decodeBmp(const RasterRead& read)
{
    allowLargeQtPictures();
    QImage image = readBmp(read.bytes);
    if (!withinDecodedLimit(image.size()))
        return {};
    image = scaledTo(std::move(image), read.size);
    convertToSrgb(image, image.colorSpace().iccProfile());
    return image;
}

} // namespace tk
