#pragma once

#include "toolkit/pictures/first_rows.h"
#include "toolkit/pictures/picture_read.h"

#include <QSize>
#include <QString>

#include <optional>

namespace tk {

/// Reads a picture fitted into `fitInto` (fitScale), decoded straight to that size; at its own
/// size when it fits already or `fitInto` is invalid. A large picture shows its top rows to
/// `first` before the rest is decoded, where it can. Gives nothing for a file that cannot be
/// read; never throws.
std::optional<PictureRead> loadFittedPictureFile(
    const QString& path, QSize fitInto, const FirstRows& first = {});

} // namespace tk
