#pragma once

#include <QtGlobal>

namespace tk {

/// The largest decoded picture the program accepts, in bytes (at 4 bytes a pixel).
inline constexpr qint64 maxDecodedBytes = qint64(1) << 30;

} // namespace tk
