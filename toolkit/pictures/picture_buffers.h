#pragma once

#include <QImage>
#include <QSize>

namespace tk {

/// A new, uninitialised image of `size` in a 32-bit format. Large images live in buffers of
/// their own; the buffer of the last one released is kept and handed to the next image of about
/// the same size, so that showing one photo after another does not map and fault in fresh memory
/// each time. It goes back to the system when an image of another size comes, or after a few
/// seconds unused. `fresh`, when given, says whether the image's pages are new to the program, so
/// that each costs a fault when first written. Thread-safe.
QImage recycledImage(QSize size, QImage::Format format, bool* fresh = nullptr);

} // namespace tk
