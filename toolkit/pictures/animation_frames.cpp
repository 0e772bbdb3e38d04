/*
 * Plays GIF and animated WebP pictures frame by frame behind one interface. openAnimation looks at
 * the file's header to choose the source: the program's own decoder for a GIF, Qt's image reader
 * for a WebP. The caller then repeats nextFrame, reading the frame and its delay after each
 * success, and calls restart once it returns false to play again.
 */
#include "toolkit/pictures/animation_frames.h"

#include "toolkit/pictures/container_headers.h"
#include "toolkit/pictures/decoded_limit.h"
#include "toolkit/pictures/gif/gif_decoder.h"
#include "toolkit/pictures/picture_file.h"
#include "toolkit/pictures/picture_format.h"

#include <QFile>
#include <QImageReader>

namespace tk {

namespace {
// The program's own reader: the file is read as the frames are composed, never held whole.
class GifFrames final : public AnimationFrames
{
public:
    GifFrames(const HeaderReader& read, QSize canvas)
        : m_animation(read, canvas)
    {
    }
    bool nextFrame() override { return m_animation.nextFrame(); }
    QImage frame() const override { return m_animation.canvas(); }
    int delay() const override { return m_animation.delay(); }
    int plays() const override { return m_animation.plays(); }
    void restart() override { m_animation.restart(); }

private:
    gif::Animation m_animation;
};

// Qt's WebP reader, which composes each frame on a canvas of its own.
class QtFrames final : public AnimationFrames
{
public:
    explicit QtFrames(QString path)
        : m_path(std::move(path))
    {
        // Makes the first reader, which animated and the other methods use without checking for
        // null.
        restart();
    }
    bool animated() { return m_reader->supportsAnimation() && m_reader->imageCount() > 1; }
    bool nextFrame() override
    {
        if (!m_reader->canRead())
            return false;
        m_frame = m_reader->read();
        // Asked after the read, so that it belongs to the frame just read.
        m_delay = m_reader->nextImageDelay();
        return !m_frame.isNull();
    }
    QImage frame() const override { return m_frame; }
    int delay() const override { return m_delay < 20 ? 100 : m_delay; }
    int plays() const override
    {
        const int loops = m_reader->loopCount();
        // Qt counts the repeats after the first play, with a negative number for endless: -1 gives
        // 0, 0 gives 1 and 2 gives 3.
        return loops < 0 ? 0 : loops + 1;
    }
    void restart() override
    {
        // A new reader on the same path begins at the first frame again; until nextFrame succeeds,
        // frame gives a null image.
        m_reader = std::make_unique<QImageReader>(m_path, "webp");
        m_frame = QImage();
    }

private:
    QString m_path;
    std::unique_ptr<QImageReader> m_reader;
    QImage m_frame;
    int m_delay = 0;
};
} // namespace

bool mayBeAnimated(const HeaderReader& read)
{
    const PictureFormat* format = rasterFormat(read);
    if (!format || (format->id != FormatId::Gif && format->id != FormatId::Webp))
        return false;
    const std::optional<ContainerHeader> webp
        = format->id == FormatId::Webp ? readContainerHeader(read) : std::nullopt;
    // A GIF passes by its format alone, even with a single frame, while a WebP needs the animated
    // mark in its header.
    return format->id == FormatId::Gif || (webp && webp->animated);
}

std::unique_ptr<AnimationFrames> openAnimation(const QString& path)
{
    const std::optional<PictureHeader> file = openPictureHeader(path);
    if (!file)
        return {};
    const PictureFormat* format = rasterFormat(file->read);
    if (format && format->id == FormatId::Gif) {
        const std::optional<gif::Layout> layout = gif::readLayout(file->read);
        // Checked from the layout alone, before the decoder is made.
        if (!layout || gif::animationBytes(*layout) > maxDecodedBytes)
            return {};
        return std::make_unique<GifFrames>(file->read, layout->canvas);
    }
    if (!mayBeAnimated(file->read))
        return {};
    // Qt's reader holds the file and its own canvas beside the two frames.
    auto frames = std::make_unique<QtFrames>(path);
    // The header's mark is not enough: a WebP in which Qt counts fewer than two frames gives
    // nothing.
    if (!frames->animated())
        return {};
    return frames;
}

} // namespace tk
