#pragma once

#include <QByteArrayView>
#include <QImage>

namespace tk {

/// The EXIF orientation (1 to 8) held in a JPEG APP1 segment's payload; 1 when it holds none.
int exifOrientation(QByteArrayView app1);

/// Whether an orientation turns the picture by a quarter, swapping width and height.
bool swapsAxes(int orientation);

/// The picture as it is meant to be seen, given its stored EXIF orientation.
QImage oriented(QImage image, int orientation);

} // namespace tk
