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

} // namespace tk
