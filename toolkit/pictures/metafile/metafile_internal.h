#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace tk::metafile {

/// Draws a metafile nested in another (an EMF+ image) at `size` within `budget` units of work,
/// telling what it `spent`; `depth` bounds the nesting.
std::optional<QImage> renderNested(
    const QByteArray& bytes, QSize size, int depth, qint64 budget, qint64* spent);

} // namespace tk::metafile
