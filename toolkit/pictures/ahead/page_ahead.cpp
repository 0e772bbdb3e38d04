#include "toolkit/pictures/ahead/page_ahead.h"

#include "toolkit/pictures/ahead/picture_batch.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/task_group.h"

#include <QSet>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace tk {

// The reader on a decoding thread and what it shares with the user-interface thread, all under
// the mutex. A read asked for before `generation` last went up is thrown away when it ends.
struct PageAhead::Worker
{
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QString> wanted;
    QSize size;
    std::optional<QString> reading;
    std::vector<std::pair<QString, Read>> finished;
    unsigned long generation = 0;
    // Whether a reader runs: it reads what is wanted, one file after another, and ends when
    // nothing is.
    bool serving = false;
    // Last, so that it waits for the reader before anything the reader uses goes.
    TaskGroup reader;

    void serve();
    /// Starts a reader for what is now wanted, unless one runs; false when no thread is free.
    bool startServing();
};

bool PageAhead::Worker::startServing()
{
    {
        const std::lock_guard lock(mutex);
        if (serving || wanted.empty())
            return true;
        serving = true;
    }
    if (reader.tryRun([this] { serve(); }))
        return true;
    const std::lock_guard lock(mutex);
    serving = false;
    return false;
}

void PageAhead::Worker::serve()
{
    std::unique_lock lock(mutex);
    for (;;) {
        if (wanted.empty()) {
            serving = false;
            changed.notify_all();
            return;
        }
        const QString path = wanted.front();
        wanted.pop_front();
        const QSize readSize = size;
        const unsigned long asked = generation;
        reading = path;
        lock.unlock();
        Read read;
        read.picture = loadPictureFile(path, readSize, read.identity);
        lock.lock();
        reading.reset();
        if (asked == generation)
            finished.emplace_back(path, std::move(read));
        changed.notify_all();
    }
}

PageAhead::PageAhead() = default;

// The worker waits for the read in progress as it goes; nothing more is read.
PageAhead::~PageAhead()
{
    if (!m_worker)
        return;
    const std::lock_guard lock(m_worker->mutex);
    m_worker->wanted.clear();
}

std::vector<std::optional<Picture>> PageAhead::load(const Page& paths, QSize size)
{
    if (size != m_size) {
        drop();
        m_size = size;
    }
    // Nothing more is read ahead. The picture the worker is reading now is waited for only when
    // this page shows it, and meanwhile the rest is read here on all cores.
    std::optional<QString> reading;
    if (m_worker) {
        const std::lock_guard lock(m_worker->mutex);
        m_worker->wanted.clear();
        reading = m_worker->reading;
    }
    takeFinished();
    m_pagesAhead.clear();
    QHash<QString, std::optional<Picture>> got;
    std::vector<QString> fresh;
    bool awaited = false;
    for (const QString& path : paths) {
        if (got.contains(path) || std::find(fresh.begin(), fresh.end(), path) != fresh.end())
            continue;
        if (const Picture* held = heldPicture(path))
            got.insert(path, *held);
        else if (path == reading)
            awaited = true;
        else
            fresh.push_back(path);
    }
    const std::vector<std::optional<Picture>> read = readHere(fresh);
    for (size_t i = 0; i < fresh.size(); ++i)
        got.insert(fresh[i], read[i]);
    if (awaited) {
        {
            std::unique_lock lock(m_worker->mutex);
            m_worker->changed.wait(lock, [&] { return m_worker->reading != reading; });
        }
        takeFinished();
        const Picture* held = heldPicture(*reading);
        got.insert(*reading, held ? std::optional<Picture>(*held) : readHere({ *reading })[0]);
    }
    // This page and the one left stay held: one of them is the page before or the next.
    QSet<QString> kept(paths.begin(), paths.end());
    kept.unite(QSet<QString>(m_loaded.begin(), m_loaded.end()));
    m_held.removeIf([&](const auto& held) { return !kept.contains(held.key()); });
    m_loaded = paths;
    std::vector<std::optional<Picture>> pictures;
    pictures.reserve(paths.size());
    for (const QString& path : paths)
        pictures.push_back(got.value(path));
    return pictures;
}

const Picture* PageAhead::heldPicture(const QString& path) const
{
    const auto found = m_held.constFind(path);
    if (found == m_held.cend() || !found->picture || !found->identity)
        return nullptr;
    const std::optional<FileIdentity> now = identityOf(path);
    return now && *now == *found->identity ? &*found->picture : nullptr;
}

std::vector<std::optional<Picture>> PageAhead::readHere(const std::vector<QString>& paths)
{
    // Each identity is taken before its read: a file changed meanwhile is another file by the
    // next load and is read again then.
    std::vector<std::optional<FileIdentity>> identities;
    identities.reserve(paths.size());
    for (const QString& path : paths)
        identities.push_back(identityOf(path));
    std::vector<std::optional<Picture>> pictures
        = paths.empty() ? std::vector<std::optional<Picture>>() : loadPictures(paths, m_size);
    for (size_t i = 0; i < paths.size(); ++i) {
        if (pictures[i] && identities[i])
            m_held.insert(paths[i], Read { identities[i], pictures[i] });
        else
            m_held.remove(paths[i]);
    }
    return pictures;
}

void PageAhead::takeFinished()
{
    if (!m_worker)
        return;
    std::vector<std::pair<QString, Read>> reads;
    {
        const std::lock_guard lock(m_worker->mutex);
        reads.swap(m_worker->finished);
    }
    for (auto& [path, read] : reads)
        m_held.insert(path, std::move(read));
}

void PageAhead::prepareWhenIdle(std::function<std::vector<Page>()> target, QSize size)
{
    m_idle.post([this, target = std::move(target), size] { readAhead(target(), size); });
}

void PageAhead::readAhead(const std::vector<Page>& pages, QSize size)
{
    if (pages.empty())
        return;
    if (!m_worker)
        m_worker = std::make_unique<Worker>();
    Worker* const w = m_worker.get();
    if (size != m_size) {
        drop();
        m_size = size;
    }
    takeFinished();
    m_pagesAhead = pages;
    QSet<QString> kept(m_loaded.begin(), m_loaded.end());
    for (const Page& page : pages)
        kept.unite(QSet<QString>(page.begin(), page.end()));
    m_held.removeIf([&](const auto& held) { return !kept.contains(held.key()); });

    // The pictures not held, each once, in the order of the pages; under the lock, so that the
    // picture being read is not asked for again.
    std::deque<QString> wanted;
    QSet<QString> asked;
    {
        const std::lock_guard lock(w->mutex);
        for (const Page& page : pages) {
            for (const QString& path : page) {
                if (asked.contains(path) || path == w->reading || heldPicture(path))
                    continue;
                asked.insert(path);
                wanted.push_back(path);
            }
        }
        w->wanted = std::move(wanted);
        w->size = m_size;
    }
    // Without a thread nothing is read ahead: every page is read when it is asked for.
    if (!w->startServing()) {
        const std::lock_guard lock(w->mutex);
        w->wanted.clear();
    }
}

std::vector<QString> PageAhead::heldFiles() const
{
    const QList<QString> files = m_held.keys();
    return { files.begin(), files.end() };
}

void PageAhead::drop()
{
    m_idle.cancel();
    m_held.clear();
    m_loaded.clear();
    m_pagesAhead.clear();
    if (!m_worker)
        return;
    std::vector<std::pair<QString, Read>> dropped;
    const std::lock_guard lock(m_worker->mutex);
    m_worker->wanted.clear();
    ++m_worker->generation;
    dropped.swap(m_worker->finished);
}

bool PageAhead::busy() const
{
    if (m_idle.posted())
        return true;
    if (!m_worker)
        return false;
    // Reads the worker finished count until they are taken: finishWorkAhead settles them.
    const std::lock_guard lock(m_worker->mutex);
    return !m_worker->wanted.empty() || m_worker->reading || !m_worker->finished.empty();
}

void PageAhead::settle()
{
    if (!m_worker)
        return;
    {
        std::unique_lock lock(m_worker->mutex);
        m_worker->changed.wait(
            lock, [&] { return m_worker->wanted.empty() && !m_worker->reading; });
    }
    takeFinished();
}

} // namespace tk
