#pragma once

#include "toolkit/timer.h"

#include <QImage>
#include <QString>

#include <memory>

namespace tk {

class PictureBox;
class TaskGroup;

/// Plays an animated picture in a picture box: the box keeps its picture, the first frame, as
/// every handler sees it, and draws each later frame in its place at the frame's delay. Frames
/// are composed one ahead on a decoding thread; a tick on the user-interface thread only hands
/// the composed frame to the box. It holds one canvas, the frame composed ahead and the frame
/// shown, whatever the number of frames.
class PictureAnimation
{
public:
    PictureAnimation();
    ~PictureAnimation();
    PictureAnimation(const PictureAnimation&) = delete;
    PictureAnimation& operator=(const PictureAnimation&) = delete;

    /// Plays the animated GIF or WebP at `path` in `box`, which shows its first frame; a still
    /// picture or another format plays nothing. Stops what played before.
    void play(PictureBox& box, const QString& path);
    /// Stops playing; the box shows its picture again. Waits for nothing.
    void stop();
    bool playing() const;

    /// The timer whose ticks show the frames: a tick shows the next frame once the one shown has
    /// stood its delay.
    Timer& timer() { return m_timer; }
    /// Waits until the frame after the one shown is composed, or the animation has ended.
    void waitForFrame();

private:
    struct Shared;
    void tick();
    void composeNext();

    Timer m_timer;
    std::shared_ptr<Shared> m_shared;
    PictureBox* m_box = nullptr;
    long long m_waited = 0;
    // Destroyed first: waits for the frame being composed.
    std::unique_ptr<TaskGroup> m_tasks;
};

} // namespace tk
