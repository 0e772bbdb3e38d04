#pragma once

#include "toolkit/pictures/header_reader.h"

#include <QByteArray>
#include <QRect>
#include <QRgb>
#include <QSize>

#include <array>
#include <optional>

namespace tk::gif {

/// What a frame leaves on the canvas once it has been shown, before the next one is drawn.
enum class Disposal { Keep, Background, Previous };

/// A colour table: 256 entries, those the file does not give opaque black.
using ColourTable = std::array<QRgb, 256>;

/// An image block with what its graphic control extension says of it.
struct ImageBlock
{
    /// Where the block lies on the logical screen, as its descriptor gives it.
    QRect rect;
    bool interlaced = false;
    Disposal disposal = Disposal::Keep;
    /// The delay after it, in hundredths of a second; 0 composes it with the next block.
    int delay = 0;
    /// The colour index that leaves the canvas as it is, or -1.
    int transparent = -1;
    /// The table its indices name: its own, or the file's global one.
    ColourTable colours {};
    int minimumCodeSize = 0;
    /// Where its first data sub-block starts.
    qint64 data = 0;
};

/// Reads a GIF block by block through a header reader, a window of bytes at a time: the
/// logical screen and global table, then each image block with its control extension.
class BlockReader
{
public:
    explicit BlockReader(HeaderReader read);

    /// Reads the header and the global table; false for data that is not a GIF.
    bool readHeader();
    QSize screen() const { return m_screen; }
    /// How often the animation plays: 0 forever, otherwise a count of at least 1.
    int plays() const { return m_plays; }
    /// The next image block, skipping extensions; nothing at the trailer, at the end of the
    /// file, or where the file breaks inside a block (then broken() says so).
    std::optional<ImageBlock> nextImage();
    /// Skips the data of the block just read; false where the file ends inside it.
    bool skipData();
    /// The next data sub-block of the block just read; empty at its terminator. The file
    /// ending inside the data marks the reader broken.
    QByteArray nextSubBlock();
    bool broken() const { return m_broken; }
    /// Starts again at the first block after the header.
    void rewind() { m_at = m_firstBlock; }

private:
    quint32 u8(qint64 at);
    quint32 le16(qint64 at) { return u8(at) | u8(at + 1) << 8; }
    bool has(qint64 at, qint64 count);
    void readTable(ColourTable& table, qint64 at, int entries);
    void readApplication();
    void skipSubBlocks();

    HeaderReader m_read;
    QByteArray m_window;
    qint64 m_windowAt = 0;
    qint64 m_at = 0;
    qint64 m_firstBlock = 0;
    QSize m_screen;
    ColourTable m_global {};
    int m_plays = 1;
    bool m_broken = false;
};

/// What decoding a GIF takes, from its blocks alone.
struct Layout
{
    /// The canvas: the logical screen, grown to hold the blocks of the first frame.
    QSize canvas;
    /// The largest block's own pixels, each decoded to one byte before it is drawn.
    qint64 largestBlock = 0;
    /// Whether any block's disposal keeps the part of the canvas under it to put it back.
    bool restoresPrevious = false;
};

/// What playing the GIF holds at once, in bytes: the canvas, the frame composed ahead and the
/// frame shown, the part of the canvas a block that restores what was under it keeps, and the
/// largest block's indices.
inline qint64 animationBytes(const Layout& layout)
{
    const qint64 canvas = qint64(layout.canvas.width()) * layout.canvas.height() * 4;
    return canvas * (layout.restoresPrevious ? 4 : 3) + layout.largestBlock;
}

/// Walks every block of a GIF; nothing for other data, a file without an image block, a
/// canvas without pixels or a file that ends inside its first frame.
std::optional<Layout> readLayout(const HeaderReader& read);

/// The canvas of readLayout, from the blocks of the first frame alone.
std::optional<QSize> canvasSize(const HeaderReader& read);

} // namespace tk::gif
