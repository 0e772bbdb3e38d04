#pragma once

#include "toolkit/pictures/picture_read.h"
#include "toolkit/pictures/task_group.h"

#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QObject;

namespace tk {

/// A read the work ahead asks for, as one value: a file fitted into `size` as a full-size
/// display shows it (at its own size for an invalid one), or stretched to `size` as a thumbnail.
struct ReadRequest
{
    QString path;
    QSize size;
    bool thumbnail = false;
    bool operator==(const ReadRequest&) const = default;
};

/// What a read gave, as one value, stamped with the generation of the wanted reads it was read
/// for; nothing in `read` for a file that cannot be read.
struct ReadResult
{
    ReadRequest request;
    std::optional<PictureRead> read;
    unsigned long generation = 0;
};

/// Reads a request here, as the reader does on a decoding thread.
std::optional<PictureRead> readNow(const ReadRequest& request);

/// The one reader of the work ahead: one task on the decoding threads that reads the wanted
/// requests, one after another, in their order. Each request replaces the wanted reads (a new
/// generation); each finished read comes back to the user-interface thread as a value through
/// one queued hand-over, where a read of an older generation is dropped and the others are given
/// to `arrived`. Lives on the user-interface thread.
class AheadReader
{
public:
    explicit AheadReader(std::function<void(ReadResult)> arrived);
    /// Waits for the read in progress, whose result is dropped; nothing more is read.
    ~AheadReader();
    AheadReader(const AheadReader&) = delete;
    AheadReader& operator=(const AheadReader&) = delete;

    /// Reads `wanted` in place of what was wanted before. A read in progress that is wanted again
    /// counts for the new generation and is not read twice; any other is dropped when it ends.
    /// Without a free decoding thread nothing is read.
    void want(std::vector<ReadRequest> wanted);
    /// Drops every wanted read but the one in progress where it is among `kept`, which goes on and
    /// is returned: a handler that needs it now waits for it with finish.
    std::optional<ReadRequest> keepReading(const std::vector<ReadRequest>& kept);
    /// Waits for the read of `request`, if it is in progress or still to come, and hands it over
    /// now.
    void finish(const ReadRequest& request);
    /// Hands over now the reads that ended, which the next round of posted events would hand
    /// over.
    void handOver();
    /// The requests wanted and not yet handed over, in their order.
    const std::vector<ReadRequest>& wanted() const { return m_wanted; }

    /// Whether a read is wanted, or in progress though no longer wanted.
    bool busy() const;
    /// Waits until nothing is read; what was read is handed over at the next round of posted
    /// events.
    void settle();

private:
    struct Shared;

    void arrive(ReadResult result);
    /// Makes the events that tell of the reads wanted; under the shared mutex.
    void addDoorbells();

    std::function<void(ReadResult)> m_arrived;
    std::vector<ReadRequest> m_wanted;
    unsigned long m_generation = 0;
    std::unique_ptr<QObject> m_receiver;
    std::shared_ptr<Shared> m_shared;
    // Last, so that it waits for the task before anything the task uses goes.
    TaskGroup m_task;
};

} // namespace tk
