#include "toolkit/pictures/page_ahead.h"

#include "toolkit/pictures/picture_batch.h"
#include "toolkit/pictures/picture_decode.h"

#include <QObject>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>

namespace tk {

// One page on the worker. Paths and size are fixed before the worker starts; the results are
// written under the mutex; `cancelled` stops the worker between two pictures.
struct PageAhead::Job
{
    struct Read
    {
        std::optional<FileIdentity> identity;
        std::optional<Picture> picture;
    };

    Job(std::vector<QString> files, QSize pictureSize)
        : paths(std::move(files))
        , size(pictureSize)
    {
    }

    const std::vector<QString> paths;
    const QSize size;
    std::atomic<bool> cancelled = false;
    std::mutex mutex;
    std::vector<Read> reads;
};

PageAhead::PageAhead()
    : m_context(std::make_unique<QObject>())
{
}

PageAhead::~PageAhead()
{
    drop();
    if (m_worker.joinable())
        m_worker.join();
}

std::vector<std::optional<Picture>> PageAhead::load(const std::vector<QString>& paths, QSize size)
{
    // The pictures read so far are taken and the rest read here, on all cores; the worker
    // stops after the picture it is decoding, without being waited for.
    std::vector<Job::Read> ahead;
    if (m_job && m_job->paths == paths && m_job->size == size) {
        m_job->cancelled = true;
        const std::lock_guard lock(m_job->mutex);
        ahead = m_job->reads;
    }
    drop();
    std::vector<std::optional<Picture>> pictures(paths.size());
    std::vector<QString> fresh;
    std::vector<size_t> freshSlots;
    for (size_t i = 0; i < paths.size(); ++i) {
        const Job::Read* read = i < ahead.size() ? &ahead[i] : nullptr;
        if (read && read->picture && read->identity && read->identity == identityOf(paths[i]))
            pictures[i] = read->picture;
        else {
            fresh.push_back(paths[i]);
            freshSlots.push_back(i);
        }
    }
    if (!fresh.empty()) {
        std::vector<std::optional<Picture>> read = LoadPictures(fresh, size);
        for (size_t j = 0; j < fresh.size(); ++j)
            pictures[freshSlots[j]] = std::move(read[j]);
    }
    return pictures;
}

void PageAhead::prepareWhenIdle(std::function<std::vector<QString>()> target, QSize size)
{
    m_idleTarget = std::move(target);
    m_idleSize = size;
    if (m_idlePosted)
        return;
    m_idlePosted = true;
    QMetaObject::invokeMethod(
        m_context.get(), [this] { runIdleRequest(); }, Qt::QueuedConnection);
}

void PageAhead::runIdleRequest()
{
    m_idlePosted = false;
    const std::function<std::vector<QString>()> target = std::move(m_idleTarget);
    m_idleTarget = nullptr;
    if (!target)
        return;
    const std::vector<QString> paths = target();
    if (paths.empty())
        return;
    if (m_job && m_job->paths == paths && m_job->size == m_idleSize)
        return;
    drop();
    start(paths, m_idleSize);
}

void PageAhead::start(const std::vector<QString>& paths, QSize size)
{
    // A cancelled worker stops after the picture it is decoding.
    if (m_worker.joinable())
        m_worker.join();
    m_job = std::make_shared<Job>(paths, size);
    try {
        m_worker = std::thread(&PageAhead::read, m_job);
    } catch (const std::system_error&) {
        m_job.reset(); // nothing ahead: the page is read when it is asked for
    }
}

void PageAhead::read(const std::shared_ptr<Job>& job)
{
    const std::vector<QString>& paths = job->paths;
    for (size_t i = 0; i < paths.size() && !job->cancelled; ++i) {
        // A page of fewer entries than slots repeats them: each file is read once.
        const auto first = std::find(paths.begin(), paths.begin() + qsizetype(i), paths[i]);
        if (first != paths.begin() + qsizetype(i)) {
            const std::lock_guard lock(job->mutex);
            job->reads.push_back(job->reads[size_t(first - paths.begin())]);
            continue;
        }
        Job::Read read;
        read.picture = loadPictureFile(paths[i], job->size, read.identity);
        const std::lock_guard lock(job->mutex);
        job->reads.push_back(std::move(read));
    }
}

std::vector<QString> PageAhead::pageAhead() const
{
    return m_job ? m_job->paths : std::vector<QString>();
}

void PageAhead::drop()
{
    m_idleTarget = nullptr;
    if (m_job)
        m_job->cancelled = true;
    m_job.reset();
}

bool PageAhead::busy() const
{
    return m_idlePosted || m_worker.joinable();
}

void PageAhead::settle()
{
    if (m_worker.joinable())
        m_worker.join();
}

} // namespace tk
