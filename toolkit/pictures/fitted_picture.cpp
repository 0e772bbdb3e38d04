/*
 * Reads a picture file at the scale that fits a given area, taking its natural size first because
 * the decode needs its target before it starts.
 */
#include "toolkit/pictures/fitted_picture.h"

#include "toolkit/pictures/fit_scale.h"
#include "toolkit/pictures/natural_size.h"

namespace tk {

std::optional<PictureRead> loadFittedPictureFile(
    const QString& path, QSize fitInto, const FirstRows& first)
{
    PictureRead read;
    std::optional<Picture> picture;
    if (!fitInto.isValid()) {
        picture = loadPictureFile(path, {}, read.identity, first);
        if (picture)
            read.natural = picture->image().size();
    } else {
        const std::optional<QSize> natural = naturalSize(path);
        // fitScale divides by both sides, so an empty size must not reach it.
        if (!natural || natural->isEmpty())
            return std::nullopt;
        read.natural = *natural;
        read.scale = fitScale(*natural, fitInto);
        // A 4000 x 3000 picture into 1000 x 1000 has scale 0.25 and a 1000 x 750 target.
        picture = loadPictureFile(path,
            isOwnScale(read.scale) ? QSize() : scaledSize(*natural, read.scale), read.identity,
            first);
    }
    if (!picture)
        return std::nullopt;
    read.picture = std::move(*picture);
    return read;
}

} // namespace tk
