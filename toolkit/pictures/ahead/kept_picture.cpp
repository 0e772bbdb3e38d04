/*
 * Holds at most one earlier picture, giving it up when it, the display's other pictures and those
 * held beside them would exceed the room.
 */
#include "toolkit/pictures/ahead/kept_picture.h"

#include "toolkit/pictures/natural_size.h"

namespace tk {

qint64 pixelBytes(const Picture& picture)
{
    return picture.image().sizeInBytes();
}

void KeptPicture::keep(HeldPicture left, const Picture& shown)
{
    m_kept.reset();
    // In the default room of 201,326,592 bytes, two 6000 by 4000 pictures at 4 bytes a pixel take
    // 192,000,000 and fit while those beside take at most 9,326,592.
    if (fits(pixelBytes(left.picture) + pixelBytes(shown)))
        m_kept = std::move(left);
}

std::optional<HeldPicture> KeptPicture::take(const QString& path, const FileIdentity& now)
{
    if (!m_kept || m_kept->path != path || m_kept->identity != now)
        return std::nullopt;
    // The exchange empties m_kept; a plain move would leave it set, with a moved-from picture.
    return std::exchange(m_kept, std::nullopt);
}

std::optional<HeldPicture> KeptPicture::takeFor(const QString& path)
{
    if (!m_kept || m_kept->path != path)
        return std::nullopt;
    return std::exchange(m_kept, std::nullopt);
}

void KeptPicture::makeRoom(const Picture& shown, const QString& aheadPath)
{
    if (!m_kept)
        return;
    // A 32-bit pixel each, as every full-size picture is held.
    const QSize ahead = naturalSize(aheadPath).value_or(QSize());
    const qint64 aheadBytes = decodedBytes(ahead);
    if (!fits(pixelBytes(m_kept->picture) + pixelBytes(shown) + aheadBytes))
        m_kept.reset();
}

bool KeptPicture::fits(qint64 bytes) const
{
    return bytes + (m_beside ? m_beside() : 0) <= m_room;
}

} // namespace tk
