#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace tk::metafile {

/// Draws a metafile nested in another (an EMF+ image) at `size`; `depth` bounds the nesting.
std::optional<QImage> renderNested(const QByteArray& bytes, QSize size, int depth);

} // namespace tk::metafile
