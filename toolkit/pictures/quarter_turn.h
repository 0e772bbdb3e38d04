#pragma once

#include "toolkit/pictures/picture.h"

#include <QSize>

namespace tk {

/// The picture turned by `quarters` quarter turns clockwise (negative: anticlockwise); the
/// pixels are moved, none is resampled.
Picture quarterTurned(const Picture& picture, int quarters);

/// A size after `quarters` quarter turns: its sides swapped for an odd number of them.
QSize quarterTurned(QSize size, int quarters);

} // namespace tk
