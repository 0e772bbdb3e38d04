#pragma once

#include "toolkit/pictures/picture_format.h"

#include <QImage>

namespace tk {

/// Lets Qt's readers allocate pictures up to the program's own limit, which is above Qt's.
void allowLargeQtPictures();

/// Decodes a raster picture with Qt's reader of its format `name`, in its EXIF orientation,
/// scaled to a valid `RasterRead::size` and in sRGB as its colour profile says; the null image when
/// Qt sees another format, or when the picture it gives is over the program's limit.
QImage decodeWithQt(const RasterRead& read, const char* name);

/// Decodes as decodeWithQt does, giving the null image when Qt's picture, before any scaling, is
/// not of the size `expected` that its cost was counted for.
QImage decodeWithQt(const RasterRead& read, const char* name, QSize expected);

/// A decoded picture stretched to `size` as Qt's readers' pictures are, smoothly; as it is for
/// an invalid size, the null image or a picture of that size already.
QImage scaledTo(QImage image, QSize size);

/// The size Qt's reader of format `name` tells from the file's head; nothing for another format.
std::optional<QSize> qtHeaderSize(const HeaderReader& read, const char* name);

} // namespace tk
