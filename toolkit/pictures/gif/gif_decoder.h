#pragma once

#include "toolkit/pictures/gif/gif_blocks.h"

#include <QByteArray>
#include <QImage>

#include <optional>
#include <vector>

namespace tk::gif {

/// A GIF composed frame by frame on one canvas, as browsers show it: the blocks of a frame are
/// drawn up to the first one followed by a delay, each block's disposal is applied before the
/// block after it is drawn, and a block without pixels leaves the canvas as it is. The canvas
/// starts transparent. It holds one canvas, one block's indices and a window of the file, whatever
/// the frame count.
class Animation
{
public:
    /// The GIF that `read` reads, on the canvas readLayout or canvasSize gives it; its blocks are
    /// read as they are composed, a window of bytes at a time.
    Animation(HeaderReader read, QSize canvas);

    /// Composes the next frame onto the canvas. False at the end of the file, or where the file
    /// breaks inside a block's data (the canvas then holds what was drawn of the frame).
    bool nextFrame();
    const QImage& canvas() const { return m_canvas; }
    /// How long the frame composed last stays, in milliseconds: a delay under 20 ms, as most
    /// files that mean "as fast as can be" give it, is taken as 100 ms, as browsers take it.
    int delay() const;
    /// How often the whole animation plays, 0 for ever: known once the first frame is composed.
    int plays() const { return m_blocks.plays(); }
    /// Starts the next play from a transparent canvas.
    void restart();

private:
    bool drawBlock(const ImageBlock& block);
    void applyDisposal();

    BlockReader m_blocks;
    QImage m_canvas;
    std::vector<quint8> m_indices;
    std::vector<QRgb> m_saved;
    Disposal m_pending = Disposal::Keep;
    QRect m_pendingRect;
    int m_delay = 0;
};

/// The GIF's first frame: everything drawn before its first delay. Nothing when the file is not
/// a GIF, has no image block, or breaks inside that frame.
QImage firstFrame(const QByteArray& bytes);

} // namespace tk::gif
