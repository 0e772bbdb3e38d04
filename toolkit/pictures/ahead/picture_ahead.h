#pragma once

#include "toolkit/pictures/ahead/drop.h"
#include "toolkit/pictures/ahead/idle_request.h"
#include "toolkit/pictures/ahead/kept_picture.h"
#include "toolkit/pictures/ahead/reader.h"
#include "toolkit/pictures/file_identity.h"
#include "toolkit/pictures/first_rows.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/picture_read.h"

#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace tk {

/// Work read ahead on other threads, as finishWorkAhead sees it. Lives on the user-interface
/// thread.
class WorkAhead
{
public:
    WorkAhead();
    virtual ~WorkAhead();
    WorkAhead(const WorkAhead&) = delete;
    WorkAhead& operator=(const WorkAhead&) = delete;

    /// Whether an idle request or a read is still to come.
    virtual bool busy() const = 0;
    /// Waits for the read in progress, if any, to end.
    virtual void settle() = 0;
};

/// The full-size pictures of one display: the one it shows, at most one read ahead by its
/// reader, and the one it showed before where memory allows (see KeptPicture). Each is only
/// used while its file is the same as when it was read (device, inode, size, modification and
/// change times); otherwise the file is read afresh. Lives on the user-interface thread;
/// results come back to it through one queued hand-over.
class PictureAhead final : public WorkAhead
{
public:
    explicit PictureAhead(qint64 room = KeptPicture::defaultRoom, HeldBeside beside = {});
    ~PictureAhead() override;

    /// Reads a picture at its own size, as LoadPicture(path) does, or fitted into a valid
    /// `fitInto` (loadFittedPictureFile): the one shown, the one read ahead or the one kept from
    /// before when its file is unchanged and it was read for the same `fitInto`, else a fresh
    /// read here, which shows its top rows to `first` before the rest is decoded, where it can.
    /// Waits for the worker only when it is reading this very file. The picture shown, read
    /// again for another `fitInto`, keeps what was read ahead.
    std::optional<PictureRead> load(
        const QString& path, QSize fitInto = {}, const FirstRows& first = {});

    /// Reads a file ahead on a decoding thread, in place of what was ahead before.
    void prepare(const QString& path, QSize fitInto = {});
    /// The next time the program is idle, asks `target` which file to read ahead (the empty text
    /// for none) and prepares it, fitted into `fitInto` when that is valid. A later request
    /// replaces an earlier one not yet run.
    void prepareWhenIdle(std::function<QString()> target, QSize fitInto = {});

    /// The file read ahead, being read or asked for next; the empty text for none.
    QString aheadFile() const;
    /// The file of the picture kept from before; the empty text for none.
    QString keptFile() const { return m_kept.path(); }

    /// Forgets the pictures `what` names (what is not full-size is left alone); a read in
    /// progress is thrown away when it ends.
    void drop(Drop what);

    bool busy() const override { return m_reader.busy() || m_idle.posted(); }
    void settle() override { m_reader.settle(); }

private:
    using Held = HeldPicture;

    /// Whether `request` is read ahead or waits to be.
    bool asked(const ReadRequest& request) const;
    /// Holds what the reader gives as the picture read ahead.
    void arrived(ReadResult result);
    /// Shows `held` in place of the picture shown, which is kept where it fits.
    PictureRead showHeld(Held held);

    std::optional<Held> m_shown;
    // The file shown, held or not.
    QString m_shownPath;
    std::optional<Held> m_ready;
    KeptPicture m_kept;
    AheadReader m_reader;
    IdleRequest m_idle;
};

/// Runs the idle requests and waits for every read ahead, handing each result over, until
/// nothing is left to do. For tests and benchmarks, which have no idle event loop.
void finishWorkAhead();

} // namespace tk
