#pragma once

#include <QSize>
#include <QtGlobal>

namespace tk {

/// The largest decoded picture the program accepts, in bytes (at 4 bytes a pixel).
inline constexpr qint64 maxDecodedBytes = qint64(1) << 30;

/// The bytes a decoded picture of `size` takes, at 4 bytes a pixel; 0 for an invalid size.
constexpr qint64 decodedBytes(QSize size)
{
    return size.isValid() ? qint64(size.width()) * size.height() * 4 : 0;
}

/// Whether a decoded picture of `size` is within the program's limit.
constexpr bool withinDecodedLimit(QSize size)
{
    return decodedBytes(size) <= maxDecodedBytes;
}

/// The largest decode a thumbnail of a picture decoded whole may take, in bytes: a GIF, a BMP
/// or an icon's PNG cannot be reduced while it is decoded, and a page of twelve at the limit
/// above would take gigabytes and many seconds. This one still takes a 4K screenshot or a
/// 12-megapixel scan (16 megapixels and less); a larger one leaves its slot empty.
inline constexpr qint64 maxWholeThumbnailBytes = qint64(64) << 20;

/// A target of at most this many pixels is a thumbnail's (a slot is 121 x 105); fitted views
/// are far larger.
inline constexpr qint64 thumbnailPixels = 256 * 256;

inline bool isThumbnailTarget(QSize target)
{
    return target.isValid() && qint64(target.width()) * target.height() <= thumbnailPixels;
}

} // namespace tk
