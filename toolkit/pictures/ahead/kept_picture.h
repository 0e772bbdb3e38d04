#pragma once

#include "toolkit/pictures/file_identity.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/picture_read.h"

#include <QSize>
#include <QString>

#include <functional>
#include <optional>

namespace tk {

/// A full-size picture held with the file it was read from, as that file was then.
struct HeldPicture
{
    QString path;
    FileIdentity identity;
    Picture picture;
    /// The size it was fitted into; none for a picture at its own size.
    QSize fitInto {};
    QSize natural {};
    double scale = 1;

    /// The read it holds, as a read gives it.
    PictureRead read() const { return { picture, identity, natural, scale }; }
};

/// The bytes a picture's pixels take.
qint64 pixelBytes(const Picture& picture);

/// The bytes of the pictures held beside those of one display (the thumbnail pages).
using HeldBeside = std::function<qint64()>;

/// The picture a display showed before the one it shows now, kept so that stepping back to it
/// takes no read, where memory allows: the pictures of the display (the one shown, the one read
/// ahead and this one) and those held beside it take at most `room` bytes together; beyond that
/// this one goes first.
class KeptPicture
{
public:
    /// Room for two 24-megapixel photographs, the one shown and the one ahead, and a little
    /// more: beside those a kept picture only fits where it is small.
    static constexpr qint64 defaultRoom = qint64(192) << 20;

    explicit KeptPicture(qint64 room = defaultRoom, HeldBeside beside = {})
        : m_room(room)
        , m_beside(std::move(beside))
    {
    }

    /// Keeps the picture the display leaves for `shown`, in place of the one kept before; where
    /// the two do not fit the room together, keeps nothing.
    void keep(HeldPicture left, const Picture& shown);
    /// The picture kept for `path` while its file is `now` as it was read; taken out.
    std::optional<HeldPicture> take(const QString& path, const FileIdentity& now);
    /// Takes the picture kept for `path`, whatever its file is now.
    std::optional<HeldPicture> takeFor(const QString& path);
    /// Lets go of the kept picture unless it fits beside `shown` and a picture read ahead from
    /// `aheadPath` at its own size (its header tells how large).
    void makeRoom(const Picture& shown, const QString& aheadPath);
    /// The file of the kept picture; the empty text for none.
    QString path() const { return m_kept ? m_kept->path : QString(); }
    void drop() { m_kept.reset(); }

private:
    /// Whether pictures of `bytes` fit the room beside those held beside the display.
    bool fits(qint64 bytes) const;

    const qint64 m_room;
    const HeldBeside m_beside;
    std::optional<HeldPicture> m_kept;
};

} // namespace tk
