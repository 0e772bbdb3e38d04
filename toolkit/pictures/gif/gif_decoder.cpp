/*
 * Composes GIF frames by drawing each block's colour indices over one canvas that lasts from frame
 * to frame. nextFrame takes blocks from the reader and hands them to drawBlock, which first clears
 * up after the block before, then decodes and paints its own. A block's disposal is remembered
 * rather than carried out at once, so the canvas holds the finished frame until the next call.
 * Going back to the start needs an empty canvas as well as a rewound reader.
 */
#include "toolkit/pictures/gif/gif_decoder.h"

#include "toolkit/pictures/gif/gif_lzw.h"

namespace tk::gif {

namespace {
constexpr QRgb transparentPixel = 0;

// The row of the picture that the r-th row of an interlaced block's data holds: every eighth
// row from 0, every eighth from 4, every fourth from 2, then every second from 1.
int interlacedRow(int r, int height)
{
    // With a height of 10 the passes hold 2, 1, 2 and 5 rows, so r = 3 falls in the third pass and
    // gives row 2.
    const int pass1 = (height + 7) / 8;
    const int pass2 = (height + 3) / 8;
    const int pass3 = (height + 1) / 4;
    if (r < pass1)
        return r * 8;
    r -= pass1;
    if (r < pass2)
        return 4 + r * 8;
    r -= pass2;
    if (r < pass3)
        return 2 + r * 4;
    return 1 + (r - pass3) * 2;
}
} // namespace

Animation::Animation(HeaderReader read, QSize canvas)
    : m_blocks(std::move(read))
    , m_canvas(canvas, QImage::Format_ARGB32_Premultiplied)
{
    // Moves the reader past the header and loads the global table; without it nextImage would
    // start at byte 0.
    m_blocks.readHeader();
    m_canvas.fill(transparentPixel);
}

void Animation::restart()
{
    m_blocks.rewind();
    m_canvas.fill(transparentPixel);
    // A disposal left from the last block drawn would otherwise be applied to the cleared canvas.
    m_pending = Disposal::Keep;
}

int Animation::delay() const
{
    // Hundredths become milliseconds, so 5 gives 50; delays of 0 and 1 are shown for 100 ms
    // instead.
    return m_delay < 2 ? 100 : m_delay * 10;
}

void Animation::applyDisposal()
{
    const QRect r = m_pendingRect;
    if (m_pending == Disposal::Background) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(m_canvas.scanLine(y)) + r.left(), r.width(),
                transparentPixel);
    } else if (m_pending == Disposal::Previous) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::copy_n(m_saved.begin() + qsizetype(y - r.top()) * r.width(), r.width(),
                reinterpret_cast<QRgb*>(m_canvas.scanLine(y)) + r.left());
    }
    m_pending = Disposal::Keep;
}

bool Animation::drawBlock(const ImageBlock& block)
{
    // Must come before the copy below, or that would save pixels the previous block was meant to
    // give up.
    applyDisposal();
    // A block may reach past the canvas; painting, saving and disposal all keep to the part
    // inside.
    const QRect shown = block.rect & m_canvas.rect();
    if (block.disposal == Disposal::Previous) {
        m_saved.resize(size_t(shown.width()) * size_t(shown.height()));
        for (int y = shown.top(); y <= shown.bottom(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(m_canvas.constScanLine(y));
            std::copy_n(row + shown.left(), shown.width(),
                m_saved.begin() + qsizetype(y - shown.top()) * shown.width());
        }
    }
    const qint64 width = block.rect.width();
    const qint64 area = width * block.rect.height();
    m_indices.resize(size_t(area));
    const qint64 produced = decodeIndices(m_blocks, block.minimumCodeSize, m_indices.data(), area);
    if (m_blocks.broken())
        return false;
    // Fewer indices than the area still paint what they cover: 25 at width 10 make 3 rows, the
    // last with 5 pixels.
    const qint64 rows = width > 0 ? (produced + width - 1) / width : 0;
    for (qint64 r = 0; r < rows; ++r) {
        const int y = block.rect.top()
            + (block.interlaced ? interlacedRow(int(r), block.rect.height()) : int(r));
        if (y < shown.top() || y > shown.bottom())
            continue;
        QRgb* row = reinterpret_cast<QRgb*>(m_canvas.scanLine(y));
        const quint8* indices = m_indices.data() + r * width;
        const qint64 inRow = std::min(width, produced - r * width);
        for (int x = shown.left(); x <= shown.right() && x - block.rect.left() < inRow; ++x) {
            const int index = indices[x - block.rect.left()];
            if (index != block.transparent)
                row[x] = block.colours[size_t(index)];
        }
    }
    m_pending = block.disposal;
    m_pendingRect = shown;
    m_delay = block.delay;
    return true;
}

bool Animation::nextFrame()
{
    bool drawn = false;
    while (const std::optional<ImageBlock> block = m_blocks.nextImage()) {
        if (!drawBlock(*block))
            return false;
        drawn = true;
        if (block->delay > 0)
            break;
    }
    return drawn;
}

QImage firstFrame(const QByteArray& bytes)
{
    // The cost walked every block already; the canvas needs those of the first frame alone.
    const std::optional<QSize> canvas = canvasSize(headerReader(bytes));
    if (!canvas)
        return {};
    Animation animation(headerReader(bytes), *canvas);
    if (!animation.nextFrame())
        return {};
    return animation.canvas();
}

} // namespace tk::gif
