#pragma once

#include <QSize>

namespace tk {

/// The scale that fits a picture of `natural` size into `area`: down to it, never up, the
/// aspect ratio kept.
double fitScale(QSize natural, QSize area);

/// A picture of `natural` size at `scale`, each side rounded down to whole pixels (at least 1).
QSize scaledSize(QSize natural, double scale);

/// Whether a scale shows the picture at its own size.
bool isOwnScale(double scale);

} // namespace tk
