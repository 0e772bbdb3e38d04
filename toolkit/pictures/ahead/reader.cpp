#include "toolkit/pictures/ahead/reader.h"

#include "toolkit/pictures/fitted_picture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace tk {

// What the task on a decoding thread shares with the user-interface thread, all under the mutex:
// the requests still to read, the one being read and the generation its result counts for, the
// results not yet handed over, and the events that say a result is there. The events are made on
// the user-interface thread, as nothing made on the task's thread may travel through Qt's event
// queue unseen by ThreadSanitizer.
struct AheadReader::Shared
{
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<ReadRequest> wanted;
    std::optional<ReadRequest> reading;
    unsigned long generation = 0;
    unsigned long readingFor = 0;
    bool serving = false;
    std::vector<ReadResult> done;
    std::vector<std::unique_ptr<QEvent>> doorbells;
};

namespace {
QEvent::Type handOverKind()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

class HandOverReceiver final : public QObject
{
public:
    explicit HandOverReceiver(std::function<void()> take)
        : m_take(std::move(take))
    {
    }
    bool event(QEvent* event) override
    {
        if (event->type() != handOverKind())
            return QObject::event(event);
        m_take();
        return true;
    }

private:
    std::function<void()> m_take;
};
} // namespace

std::optional<PictureRead> readNow(const ReadRequest& request)
{
    if (!request.thumbnail)
        return loadFittedPictureFile(request.path, request.size);
    std::optional<FileIdentity> identity;
    std::optional<Picture> picture = loadPictureFile(request.path, request.size, identity);
    if (!picture)
        return std::nullopt;
    return PictureRead { std::move(*picture), identity, {}, 1 };
}

namespace {
// The reader's task: reads what is wanted, one request after another, and ends when nothing is.
template <typename Shared> void serve(Shared& shared, QObject* receiver)
{
    std::unique_lock lock(shared.mutex);
    while (!shared.wanted.empty()) {
        ReadRequest request = std::move(shared.wanted.front());
        shared.wanted.pop_front();
        shared.reading = request;
        shared.readingFor = shared.generation;
        lock.unlock();
        std::optional<PictureRead> read = readNow(request);
        lock.lock();
        // Handed over before the read counts as ended, so that a handler waiting for it finds it.
        shared.done.push_back({ std::move(request), std::move(read), shared.readingFor });
        if (!shared.doorbells.empty()) {
            QCoreApplication::postEvent(receiver, shared.doorbells.back().release());
            shared.doorbells.pop_back();
        }
        shared.reading.reset();
        shared.changed.notify_all();
    }
    shared.serving = false;
    shared.changed.notify_all();
}
} // namespace

AheadReader::AheadReader(std::function<void(ReadResult)> arrived)
    : m_arrived(std::move(arrived))
    , m_receiver(std::make_unique<HandOverReceiver>([this] { handOver(); }))
    , m_shared(std::make_shared<Shared>())
{
}

// The task ends with the read in progress; the receiver then goes with the hand-overs not taken.
AheadReader::~AheadReader()
{
    const std::lock_guard lock(m_shared->mutex);
    m_shared->wanted.clear();
}

void AheadReader::want(std::vector<ReadRequest> wanted)
{
    ++m_generation;
    bool start = false;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->generation = m_generation;
        m_shared->wanted.clear();
        for (const ReadRequest& request : wanted) {
            if (request == m_shared->reading)
                m_shared->readingFor = m_generation;
            else
                m_shared->wanted.push_back(request);
        }
        addDoorbells();
        start = !m_shared->serving && !m_shared->wanted.empty();
        m_shared->serving = m_shared->serving || start;
    }
    m_wanted = std::move(wanted);
    if (!start || m_task.tryRun([shared = m_shared, receiver = m_receiver.get()] {
            serve(*shared, receiver);
        }))
        return;
    const std::lock_guard lock(m_shared->mutex);
    m_shared->serving = false;
    m_shared->wanted.clear();
    m_wanted.clear();
}

std::optional<ReadRequest> AheadReader::keepReading(const std::vector<ReadRequest>& kept)
{
    ++m_generation;
    std::optional<ReadRequest> going;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->generation = m_generation;
        m_shared->wanted.clear();
        const std::optional<ReadRequest>& reading = m_shared->reading;
        if (reading && std::find(kept.begin(), kept.end(), *reading) != kept.end()) {
            m_shared->readingFor = m_generation;
            going = reading;
        }
        addDoorbells();
    }
    m_wanted.clear();
    if (going)
        m_wanted.push_back(*going);
    return going;
}

void AheadReader::finish(const ReadRequest& request)
{
    {
        std::unique_lock lock(m_shared->mutex);
        const std::deque<ReadRequest>& queued = m_shared->wanted;
        m_shared->changed.wait(lock, [&] {
            return m_shared->reading != request
                && std::find(queued.begin(), queued.end(), request) == queued.end();
        });
    }
    handOver();
}

void AheadReader::addDoorbells()
{
    // One for each read to come and the one in progress.
    while (m_shared->doorbells.size() < m_shared->wanted.size() + 1)
        m_shared->doorbells.push_back(std::make_unique<QEvent>(handOverKind()));
}

void AheadReader::handOver()
{
    std::vector<ReadResult> done;
    {
        const std::lock_guard lock(m_shared->mutex);
        done.swap(m_shared->done);
    }
    for (ReadResult& result : done)
        arrive(std::move(result));
}

void AheadReader::arrive(ReadResult result)
{
    if (result.generation != m_generation)
        return;
    const auto found = std::find(m_wanted.begin(), m_wanted.end(), result.request);
    if (found != m_wanted.end())
        m_wanted.erase(found);
    m_arrived(std::move(result));
}

bool AheadReader::busy() const
{
    if (!m_wanted.empty())
        return true;
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->serving;
}

void AheadReader::settle()
{
    std::unique_lock lock(m_shared->mutex);
    m_shared->changed.wait(lock, [&] { return !m_shared->serving; });
}

} // namespace tk
