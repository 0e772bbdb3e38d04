#include "toolkit/picture_animation.h"

#include "toolkit/picture_box.h"
#include "toolkit/pictures/animation_frames.h"
#include "toolkit/pictures/picture_file.h"
#include "toolkit/pictures/task_group.h"

#include <condition_variable>
#include <mutex>
#include <optional>

namespace tk {

namespace {
// How soon a tick looks again for a frame still being composed.
constexpr long long pollMs = 10;
} // namespace

// The frames composed on a decoding thread and handed to the user-interface thread. The
// composing side (file, animation, counts) is touched by one task at a time; the hand-over
// (ready frame, flags) under the mutex.
struct PictureAnimation::Shared
{
    QString path;
    std::unique_ptr<AnimationFrames> animation;
    int framesInPlay = 0;
    int playsDone = 0;
    int lastDelay = 0;

    std::mutex mutex;
    std::condition_variable changed;
    QImage ready;
    int readyWait = 0; // how long the frame shown stands before `ready` shows
    bool busy = false;
    bool ended = false;
    bool stopped = false;

    // Opens the file and composes its first frame, which the box shows already.
    bool open()
    {
        animation = openAnimation(path);
        if (!animation || !animation->nextFrame())
            return false;
        framesInPlay = 1;
        lastDelay = animation->delay();
        return true;
    }

    // The next frame to show: the next of this play, or the first of the next play; nothing at
    // the end of the last play, or for a picture of one frame.
    std::optional<QImage> next()
    {
        if (animation->nextFrame()) {
            ++framesInPlay;
            return animation->frame().copy();
        }
        ++playsDone;
        if (framesInPlay < 2 || (animation->plays() != 0 && playsDone >= animation->plays()))
            return std::nullopt;
        animation->restart();
        framesInPlay = 0;
        if (!animation->nextFrame())
            return std::nullopt;
        framesInPlay = 1;
        return animation->frame().copy();
    }

    void compose()
    {
        {
            const std::lock_guard lock(mutex);
            if (stopped)
                return finish({}, 0);
        }
        const bool opened = animation || open();
        // The frame shown stands its own delay before the one composed now follows it.
        const int wait = lastDelay;
        const std::optional<QImage> frame = opened ? next() : std::nullopt;
        if (frame)
            lastDelay = animation->delay();
        const std::lock_guard lock(mutex);
        finish(frame, wait);
    }

    // Hands the frame over, or the end when there is none; called with the mutex held.
    void finish(const std::optional<QImage>& frame, int wait)
    {
        ready = frame.value_or(QImage());
        readyWait = wait;
        ended = !frame;
        busy = false;
        changed.notify_all();
    }
};

PictureAnimation::PictureAnimation()
    : m_tasks(std::make_unique<TaskGroup>())
{
    m_timer.OnTimer = [this] { tick(); };
}

PictureAnimation::~PictureAnimation()
{
    stop();
}

void PictureAnimation::play(PictureBox& box, const QString& path)
{
    stop();
    const std::optional<PictureHeader> file = openPictureHeader(path);
    if (!file || !mayBeAnimated(file->read))
        return;
    m_shared = std::make_shared<Shared>();
    m_shared->path = path;
    m_box = &box;
    m_waited = 0;
    composeNext();
    m_timer.setInterval(pollMs);
    m_timer.setEnabled(true);
}

void PictureAnimation::stop()
{
    if (m_shared) {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->stopped = true;
    }
    m_shared.reset();
    m_timer.setEnabled(false);
    if (m_box)
        m_box->setShownFrame({});
    m_box = nullptr;
}

bool PictureAnimation::playing() const
{
    return m_timer.Enabled();
}

void PictureAnimation::composeNext()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->busy = true;
    }
    std::shared_ptr<Shared> shared = m_shared;
    m_tasks->run([shared] { shared->compose(); });
}

void PictureAnimation::waitForFrame()
{
    if (!m_shared)
        return;
    std::unique_lock lock(m_shared->mutex);
    m_shared->changed.wait(lock, [&] { return !m_shared->busy; });
}

// Only hands over what the decoding thread composed: the tick itself takes no decoding time.
void PictureAnimation::tick()
{
    if (!m_shared || !m_box)
        return;
    m_waited += m_timer.Interval();
    std::unique_lock lock(m_shared->mutex);
    if (m_shared->busy) {
        m_timer.setInterval(pollMs);
        return;
    }
    if (m_shared->ended) {
        lock.unlock();
        m_timer.setEnabled(false);
        return;
    }
    if (m_waited < m_shared->readyWait) {
        m_timer.setInterval(m_shared->readyWait - m_waited);
        return;
    }
    QImage frame = std::exchange(m_shared->ready, QImage());
    lock.unlock();
    m_box->setShownFrame(std::move(frame));
    m_waited = 0;
    composeNext();
    m_timer.setInterval(pollMs);
}

} // namespace tk
