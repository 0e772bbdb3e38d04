#pragma once

#include "toolkit/pictures/header_reader.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

namespace tk {

/// The frames of an animated picture, composed one after another on one canvas.
class AnimationFrames
{
public:
    virtual ~AnimationFrames() = default;
    /// Composes the next frame of the play; false at its end, or where the file breaks.
    virtual bool nextFrame() = 0;
    /// The frame composed last.
    virtual QImage frame() const = 0;
    /// How long the frame composed last stays, in milliseconds: a delay under 20 ms is taken as
    /// 100 ms, as browsers take it.
    virtual int delay() const = 0;
    /// How often the whole animation plays, 0 for ever: known once the first frame is composed.
    virtual int plays() const = 0;
    /// Starts the next play.
    virtual void restart() = 0;
};

/// Whether the file `read` reads is a GIF or an animated WebP, as the format table and the WebP
/// header tell.
bool mayBeAnimated(const HeaderReader& read);

/// The frames of the GIF or animated WebP at `path`, within the decoded-size limit; nothing for
/// another file or one that cannot be read.
std::unique_ptr<AnimationFrames> openAnimation(const QString& path);

} // namespace tk
