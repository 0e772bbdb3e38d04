#pragma once

#include "toolkit/pictures/file_identity.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/picture_ahead.h"

#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QObject;

namespace tk {

/// A page of pictures decoded to one size, read ahead on a worker thread while the program is
/// idle, for a later load of the same page. A picture read ahead is only used while its file is
/// the same as when it was read (device, inode, size, modification and change times); otherwise,
/// and for a file that could not be read ahead, the file is read afresh.
class PageAhead final : public WorkAhead
{
public:
    PageAhead();
    ~PageAhead() override;

    /// Reads the pictures as LoadPictures(paths, size) does, taking those read ahead.
    std::vector<std::optional<Picture>> load(const std::vector<QString>& paths, QSize size);
    /// The next time the program is idle, asks `target` for the page to read ahead at `size`
    /// (none for an empty list) and starts reading it.
    void prepareWhenIdle(std::function<std::vector<QString>()> target, QSize size);
    /// The page read or being read ahead; empty for none.
    std::vector<QString> pageAhead() const;
    /// Forgets what was read or asked ahead; a read in progress stops after its current picture.
    void drop();

    bool busy() const override;
    void settle() override;

private:
    struct Job;

    void start(const std::vector<QString>& paths, QSize size);
    static void read(const std::shared_ptr<Job>& job);
    void runIdleRequest();

    std::unique_ptr<QObject> m_context;
    std::shared_ptr<Job> m_job;
    std::thread m_worker;
    std::function<std::vector<QString>()> m_idleTarget;
    QSize m_idleSize;
    bool m_idlePosted = false;
};

} // namespace tk
