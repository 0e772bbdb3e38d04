#include "toolkit/pictures/ahead/picture_ahead.h"

#include "toolkit/pictures/fitted_picture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace tk {

// One read on the worker. The path is fixed before the worker starts; the result is written
// under the mutex; `wanted` belongs to the user-interface thread alone.
struct PictureAhead::Job
{
    Job(QString file, QSize fit)
        : path(std::move(file))
        , fitInto(fit)
    {
    }

    const QString path;
    const QSize fitInto;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::optional<PictureRead> read;
    bool wanted = true;
};

namespace {
// The worker's word that its read ended. The user-interface thread makes it before the worker
// starts and the worker only posts it, so nothing the worker wrote travels through it.
class HandOverEvent final : public QEvent
{
public:
    explicit HandOverEvent(std::function<void()> run)
        : QEvent(kind())
        , m_run(std::move(run))
    {
    }
    static QEvent::Type kind()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    void run() const { m_run(); }

private:
    std::function<void()> m_run;
};

class HandOverReceiver final : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() != HandOverEvent::kind())
            return QObject::event(event);
        static_cast<HandOverEvent*>(event)->run();
        return true;
    }
};

// A read held for `path`, which it came from, for `fitInto`; nothing without the file's identity.
std::optional<HeldPicture> held(const QString& path, QSize fitInto, PictureRead read)
{
    if (!read.identity)
        return std::nullopt;
    return HeldPicture { path, *read.identity, std::move(read.picture), fitInto, read.natural,
        read.scale };
}

// Whether a picture held is the one read from `path` for `fitInto`.
bool holds(const std::optional<HeldPicture>& held, const QString& path, QSize fitInto)
{
    return held && held->path == path && held->fitInto == fitInto;
}

// Everything with work ahead, for finishWorkAhead; touched on the user-interface thread only.
std::vector<WorkAhead*>& everyWorkAhead()
{
    static std::vector<WorkAhead*> all;
    return all;
}
} // namespace

WorkAhead::WorkAhead()
{
    everyWorkAhead().push_back(this);
}

WorkAhead::~WorkAhead()
{
    std::erase(everyWorkAhead(), this);
}

PictureAhead::PictureAhead(qint64 room)
    : m_context(std::make_unique<HandOverReceiver>())
    , m_kept(room)
{
}

PictureAhead::~PictureAhead()
{
    // The worker posts its hand-over to the context, which goes only after the worker ended.
    m_worker.wait();
}

std::optional<PictureRead> PictureAhead::load(
    const QString& path, QSize fitInto, const FirstRows& first)
{
    const std::optional<FileIdentity> now = identityOf(path);
    if (now) {
        if (holds(m_shown, path, fitInto) && m_shown->identity == *now)
            return m_shown->read();
        if (holds(m_ready, path, fitInto) && m_ready->identity == *now) {
            Held ready = std::move(*m_ready);
            m_ready.reset();
            return showHeld(std::move(ready));
        }
        if (std::optional<Held> kept = m_kept.take(path, *now); kept && kept->fitInto == fitInto) {
            // A step back: what was ahead is not needed.
            m_ready.reset();
            if (m_job)
                m_job->wanted = false;
            return showHeld(std::move(*kept));
        }
        if (m_job && m_job->path == path && m_job->fitInto == fitInto) {
            m_kept.drop(); // the picture shown now takes its place
            const std::shared_ptr<Job> job = finishJob();
            if (job->read && job->read->identity == now)
                return showHeld(*held(path, fitInto, std::move(*job->read)));
        }
    }
    // A jump elsewhere, or a file changed since it was read: what was ahead is not needed, and
    // the picture kept goes before the read, which the picture shown now replaces. The picture
    // shown again at another size keeps what was ahead: the next step is the same.
    m_kept.drop();
    if (path != m_shownPath) {
        m_ready.reset();
        if (m_job)
            m_job->wanted = false;
    }
    std::optional<PictureRead> read = loadFittedPictureFile(path, fitInto, first);
    if (!read)
        return std::nullopt;
    m_shownPath = path;
    if (std::optional<Held> shown = held(path, fitInto, *read))
        showHeld(std::move(*shown));
    else
        m_shown.reset();
    return read;
}

PictureRead PictureAhead::showHeld(Held held)
{
    if (m_shown && m_shown->path != held.path)
        m_kept.keep(std::move(*m_shown), held.picture);
    m_shown = std::move(held);
    m_shownPath = m_shown->path;
    return m_shown->read();
}

void PictureAhead::prepare(const QString& path, QSize fitInto)
{
    if (holds(m_shown, path, fitInto) || holds(m_ready, path, fitInto))
        return;
    if (m_job && m_job->path == path && m_job->fitInto == fitInto) {
        m_job->wanted = true;
        m_pending.reset();
        return;
    }
    // One picture ahead at most: the one held goes first, and a read in progress ends first.
    m_ready.reset();
    // After a step back the next step shows the picture left, which is kept already.
    if (std::optional<Held> kept = m_kept.takeFor(path); kept && kept->fitInto == fitInto) {
        m_ready = std::move(kept);
        m_pending.reset();
        if (m_job)
            m_job->wanted = false;
        return;
    }
    m_kept.makeRoom(m_shown ? m_shown->picture : Picture(), path);
    if (m_job) {
        m_job->wanted = false;
        m_pending = Request { path, fitInto };
        return;
    }
    start({ path, fitInto });
}

void PictureAhead::start(const Request& request)
{
    m_job = std::make_shared<Job>(request.path, request.fitInto);
    auto* finished = new HandOverEvent([this, job = m_job] { handOver(job); });
    m_worker.run(
        [job = m_job, receiver = m_context.get(), finished] { read(job, receiver, finished); });
}

void PictureAhead::read(const std::shared_ptr<Job>& job, QObject* receiver, QEvent* finished)
{
    std::optional<PictureRead> read = loadFittedPictureFile(job->path, job->fitInto);
    {
        const std::lock_guard lock(job->mutex);
        job->read = std::move(read);
        job->done = true;
    }
    job->finished.notify_all();
    QCoreApplication::postEvent(receiver, finished);
}

std::shared_ptr<PictureAhead::Job> PictureAhead::finishJob()
{
    std::shared_ptr<Job> job;
    job.swap(m_job);
    {
        std::unique_lock lock(job->mutex);
        job->finished.wait(lock, [&] { return job->done; });
    }
    m_worker.wait();
    return job;
}

void PictureAhead::handOver(const std::shared_ptr<Job>& job)
{
    if (job != m_job)
        return; // taken already by a display that needed it
    finishJob();
    if (job->wanted && job->read)
        m_ready = held(job->path, job->fitInto, std::move(*job->read));
    if (m_pending) {
        const Request next = *m_pending;
        m_pending.reset();
        prepare(next.path, next.fitInto);
    }
}

void PictureAhead::prepareWhenIdle(std::function<QString()> target, QSize fitInto)
{
    m_idle.post([this, target = std::move(target), fitInto] {
        const QString path = target();
        if (!path.isEmpty())
            prepare(path, fitInto);
    });
}

QString PictureAhead::aheadFile() const
{
    if (m_ready)
        return m_ready->path;
    if (m_pending)
        return m_pending->path;
    return m_job && m_job->wanted ? m_job->path : QString();
}

void PictureAhead::dropAhead()
{
    m_ready.reset();
    m_kept.drop();
    m_pending.reset();
    m_idle.cancel();
    if (m_job)
        m_job->wanted = false;
}

void PictureAhead::dropAll()
{
    dropAhead();
    dropShown();
    m_shownPath.clear();
}

void PictureAhead::settle()
{
    if (m_job) {
        {
            std::unique_lock lock(m_job->mutex);
            m_job->finished.wait(lock, [&] { return m_job->done; });
        }
        // Once the worker ended the hand-over is posted, for the next round of posted events.
        m_worker.wait();
    }
}

void finishWorkAhead()
{
    for (;;) {
        QCoreApplication::sendPostedEvents();
        const std::vector<WorkAhead*> all = everyWorkAhead();
        if (std::none_of(all.begin(), all.end(), [](const WorkAhead* w) { return w->busy(); }))
            return;
        for (WorkAhead* work : all)
            work->settle();
    }
}

} // namespace tk
