#pragma once

#include <QImage>
#include <QSize>

namespace tk {

/// A new, uninitialised image of `size` in a 32-bit format. Large images live in buffers that
/// are kept when their last picture is released and handed to the next image of about the same
/// size, so that showing one photo after another does not map and fault in fresh memory each
/// time. Thread-safe.
QImage recycledImage(QSize size, QImage::Format format);

} // namespace tk
