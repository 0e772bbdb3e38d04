#pragma once

#include "toolkit/pictures/ahead/idle_request.h"
#include "toolkit/pictures/ahead/picture_ahead.h"
#include "toolkit/pictures/ahead/reader.h"
#include "toolkit/pictures/file_identity.h"
#include "toolkit/pictures/picture.h"

#include <QHash>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tk {

/// Pages of pictures decoded to one size: the page last loaded, and the pages around it read
/// ahead on a decoding thread while the program is idle, for a later load of one of them. A
/// picture held is only used while its file is the same as when it was read (device, inode,
/// size, modification and change times); otherwise, and for a file that could not be read
/// ahead, the file is read afresh.
class PageAhead final : public WorkAhead
{
public:
    using Page = std::vector<QString>;

    PageAhead();
    ~PageAhead() override;

    /// Reads the pictures as loadPictures(paths, size) does, taking those held or read ahead, and
    /// holds them as the page last loaded; of the rest only the page loaded before stays held.
    /// A picture that takes long to read (readsLong) and is not held is nothing here: it is read
    /// on a decoding thread and given to arrivedLater when it comes, unless the page is left or
    /// dropped before.
    std::vector<std::optional<Picture>> load(const Page& paths, QSize size);
    /// Whether the picture of `path` on the page last loaded is still to come.
    bool comingLater(const QString& path) const;
    /// Takes each picture of the page last loaded that comes later, with the places on the page
    /// that show its file; nothing for a file that could not be read.
    std::function<void(const std::vector<size_t>& places, const std::optional<Picture>& picture)>
        arrivedLater;
    /// The next time the program is idle, asks `target` for the pages to read ahead at `size`,
    /// the most wanted first (none for an empty list), and reads the pictures of theirs that are
    /// not held, in that order. Only those pages and the page last loaded stay held.
    void prepareWhenIdle(std::function<std::vector<Page>()> target, QSize size);
    /// The pages asked for at the last idle request since the last load; none for none.
    std::vector<Page> pagesAhead() const { return m_pagesAhead; }
    /// The bytes the pixels of the pictures held take.
    qint64 heldBytes() const;
    /// The files whose pictures are held, in no order.
    std::vector<QString> heldFiles() const;
    /// Forgets every picture held and asked for; a read in progress is thrown away when it ends.
    void drop();

    bool busy() const override;
    void settle() override { m_reader.settle(); }

private:
    struct Read
    {
        std::optional<FileIdentity> identity;
        std::optional<Picture> picture;
    };

    /// The held read of `path` while its file is as it was read, else nothing.
    const Picture* heldPicture(const QString& path) const;
    /// Reads the files here on all cores and holds what they give.
    std::vector<std::optional<Picture>> readHere(const std::vector<QString>& paths);
    /// Holds what the reader gives.
    void arrived(ReadResult result);
    /// The reads of the pictures still to come, in the order of the page.
    std::vector<ReadRequest> laterRequests() const;
    /// Reads ahead the pictures of `pages` at `size` that are not held, in their order.
    void readAhead(const std::vector<Page>& pages, QSize size);

    QSize m_size;
    QHash<QString, Read> m_held;
    Page m_loaded;
    std::vector<Page> m_pagesAhead;
    std::vector<QString> m_later;
    IdleRequest m_idle;
    // Last, so that a read in progress ends before what it hands over to goes.
    AheadReader m_reader;
};

} // namespace tk
