#pragma once

#include "toolkit/pictures/file_identity.h"
#include "toolkit/pictures/picture.h"

#include <QSize>

#include <optional>

namespace tk {

/// What a read of a picture file gives, as one value: the picture, the file as it was read,
/// the picture's natural size and the scale it was decoded at, so that nothing needs the file
/// again to learn them.
struct PictureRead
{
    Picture picture;
    /// Nothing for one of the program's own resources, which has no identity.
    std::optional<FileIdentity> identity;
    QSize natural;
    /// 1 at its own size; below 1 when it was fitted into a smaller area.
    double scale = 1;
};

} // namespace tk
