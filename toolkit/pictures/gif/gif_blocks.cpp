/*
 * Walks a GIF from its header to its trailer by block lengths, with one movable window of bytes as
 * its view of the data. Reads go through `has`, which reloads the window as needed; running out of
 * data inside a block sets m_broken, and that ends the walk. The caller reads the header first,
 * then alternates nextImage with skipData or repeated nextSubBlock, since an image's data must be
 * consumed before the next block can be found. The layout functions at the end do this with
 * skipData, to size the canvas without decoding pixels.
 */
#include "toolkit/pictures/gif/gif_blocks.h"

#include <algorithm>

namespace tk::gif {

namespace {
constexpr qint64 windowBytes = 64 << 10;
constexpr quint32 extensionIntroducer = 0x21;
constexpr quint32 imageSeparator = 0x2c;
constexpr quint32 trailer = 0x3b;
constexpr quint32 graphicControlLabel = 0xf9;
constexpr quint32 applicationLabel = 0xff;

Disposal disposalOf(quint32 packed)
{
    switch ((packed >> 2) & 7) {
    case 2:
        return Disposal::Background;
    case 3:
        return Disposal::Previous;
    default:
        return Disposal::Keep;
    }
}
} // namespace

BlockReader::BlockReader(HeaderReader read)
    : m_read(std::move(read))
{
    m_global.fill(qRgb(0, 0, 0));
}

// Loads a window starting at `at` unless the bytes asked for all lie in the current one. A reload
// moves the window, so an index into m_window must be worked out from m_windowAt after this call.
bool BlockReader::has(qint64 at, qint64 count)
{
    if (at >= m_windowAt && at + count <= m_windowAt + m_window.size())
        return true;
    m_windowAt = at;
    m_window = m_read(at, qsizetype(std::max(count, windowBytes)));
    return m_window.size() >= count;
}

quint32 BlockReader::u8(qint64 at)
{
    return has(at, 1) ? quint8(m_window[qsizetype(at - m_windowAt)]) : 0;
}

void BlockReader::readTable(ColourTable& table, qint64 at, int entries)
{
    table.fill(qRgb(0, 0, 0));
    // The whole table is checked first, so one cut short by the end of the file stays all black.
    if (!has(at, qint64(entries) * 3))
        return;
    for (int i = 0; i < entries; ++i)
        table[size_t(i)]
            = qRgb(int(u8(at + 3 * i)), int(u8(at + 3 * i + 1)), int(u8(at + 3 * i + 2)));
}

bool BlockReader::readHeader()
{
    if (!has(0, 13))
        return false;
    const QByteArray signature = m_window.left(6);
    if (signature != "GIF87a" && signature != "GIF89a")
        return false;
    m_screen = QSize(int(le16(6)), int(le16(8)));
    const quint32 packed = u8(10);
    m_at = 13;
    if (packed & 0x80) {
        // Three bits give 2 to 256 entries: 1 gives 4, and 7 gives 256, which just fills the
        // table.
        const int entries = 2 << (packed & 7);
        readTable(m_global, m_at, entries);
        m_at += 3 * entries;
    }
    m_firstBlock = m_at;
    return true;
}

// Steps over the sub-blocks by their lengths alone, copying none of them.
void BlockReader::skipSubBlocks()
{
    for (;;) {
        if (!has(m_at, 1)) {
            m_broken = true;
            return;
        }
        const quint32 length = u8(m_at);
        if (length == 0) {
            ++m_at;
            return;
        }
        m_at += 1 + length;
    }
}

QByteArray BlockReader::nextSubBlock()
{
    // An empty result means the terminator or a break, which only m_broken tells apart; on a break
    // the position stays put.
    if (!has(m_at, 1)) {
        m_broken = true;
        return {};
    }
    const quint32 length = u8(m_at);
    if (length == 0) {
        ++m_at;
        return {};
    }
    if (!has(m_at + 1, length)) {
        m_broken = true;
        return {};
    }
    QByteArray block = m_window.mid(qsizetype(m_at + 1 - m_windowAt), qsizetype(length));
    m_at += 1 + length;
    return block;
}

bool BlockReader::skipData()
{
    skipSubBlocks();
    return !m_broken;
}

// The looping extension: "NETSCAPE2.0" (or "ANIMEXTS1.0") and a sub-block of 1 and the count
// of repeats after the first play, 0 for ever.
void BlockReader::readApplication()
{
    const QByteArray name = nextSubBlock();
    if (name.isEmpty())
        return;
    if (name == "NETSCAPE2.0" || name == "ANIMEXTS1.0") {
        const QByteArray loop = nextSubBlock();
        if (loop.size() >= 3 && loop[0] == 1) {
            const int repeats = quint8(loop[1]) | quint8(loop[2]) << 8;
            // A stored 3 becomes 4 plays, while 0 is kept for endless play.
            m_plays = repeats == 0 ? 0 : repeats + 1;
        }
        // An empty sub-block was already the terminator, so skipping on would swallow the block
        // after it.
        if (loop.isEmpty())
            return;
    }
    skipSubBlocks();
}

std::optional<ImageBlock> BlockReader::nextImage()
{
    // Kept across the loop's rounds, so that a control extension's disposal, delay and transparent
    // index reach the image block that follows it.
    ImageBlock block;
    while (!m_broken) {
        // A file that ends between blocks ends as if it had its trailer.
        if (!has(m_at, 1))
            return std::nullopt;
        const quint32 kind = u8(m_at);
        if (kind == trailer)
            return std::nullopt;
        if (kind == extensionIntroducer) {
            const quint32 label = u8(m_at + 1);
            m_at += 2;
            if (label == applicationLabel) {
                readApplication();
                continue;
            }
            const QByteArray body = nextSubBlock();
            if (label == graphicControlLabel && body.size() >= 4) {
                const auto packed = quint32(quint8(body[0]));
                block.disposal = disposalOf(packed);
                block.delay = quint8(body[1]) | quint8(body[2]) << 8;
                block.transparent = (packed & 1) ? quint8(body[3]) : -1;
            }
            if (!body.isEmpty())
                skipSubBlocks();
            continue;
        }
        // Eleven bytes cover the separator, the nine bytes of the descriptor and one byte after
        // it.
        if (kind != imageSeparator || !has(m_at, 11)) {
            m_broken = true;
            break;
        }
        block.rect = QRect(
            int(le16(m_at + 1)), int(le16(m_at + 3)), int(le16(m_at + 5)), int(le16(m_at + 7)));
        const quint32 packed = u8(m_at + 9);
        block.interlaced = packed & 0x40;
        m_at += 10;
        if (packed & 0x80) {
            const int entries = 2 << (packed & 7);
            readTable(block.colours, m_at, entries);
            m_at += 3 * entries;
        } else {
            block.colours = m_global;
        }
        if (!has(m_at, 1)) {
            m_broken = true;
            break;
        }
        block.minimumCodeSize = int(u8(m_at));
        block.data = ++m_at;
        return block;
    }
    return std::nullopt;
}

namespace {
std::optional<Layout> walk(const HeaderReader& read, bool firstFrameOnly)
{
    BlockReader blocks(read);
    if (!blocks.readHeader())
        return std::nullopt;
    Layout layout;
    QRect canvas(QPoint(0, 0), blocks.screen());
    bool firstFrame = true;
    bool anyBlock = false;
    while (const std::optional<ImageBlock> block = blocks.nextImage()) {
        anyBlock = true;
        // Blocks of later frames do not widen the canvas. A 100 x 100 screen with a first block of
        // 20 x 20 at (90, 90) gives 110 x 110.
        if (firstFrame)
            canvas |= block->rect;
        layout.largestBlock
            = std::max(layout.largestBlock, qint64(block->rect.width()) * block->rect.height());
        layout.restoresPrevious |= block->disposal == Disposal::Previous;
        // A file ending in the data of a later frame keeps the layout found so far, as the broken
        // reader gives no further block.
        if (!blocks.skipData() && firstFrame)
            return std::nullopt;
        // Blocks with no delay share a frame with the next, so the first frame ends after the
        // first block that has one.
        firstFrame = firstFrame && block->delay == 0;
        if (!firstFrame && firstFrameOnly)
            break;
    }
    layout.canvas = QSize(canvas.right() + 1, canvas.bottom() + 1);
    if (!anyBlock || layout.canvas.isEmpty())
        return std::nullopt;
    return layout;
}
} // namespace

std::optional<Layout> readLayout(const HeaderReader& read)
{
    return walk(read, false);
}

std::optional<QSize> canvasSize(const HeaderReader& read)
{
    const std::optional<Layout> layout = walk(read, true);
    return layout ? std::optional(layout->canvas) : std::nullopt;
}

} // namespace tk::gif
