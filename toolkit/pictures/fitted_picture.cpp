#include "toolkit/pictures/fitted_picture.h"

#include "toolkit/pictures/fit_scale.h"
#include "toolkit/pictures/natural_size.h"

namespace tk {

std::optional<Picture> loadFittedPictureFile(const QString& path, QSize fitInto,
    std::optional<FileIdentity>& identity, const FirstRows& first)
{
    if (!fitInto.isValid())
        return loadPictureFile(path, {}, identity, first);
    identity.reset();
    const std::optional<QSize> natural = naturalSize(path);
    if (!natural || natural->isEmpty())
        return std::nullopt;
    const double scale = fitScale(*natural, fitInto);
    return loadPictureFile(
        path, isOwnScale(scale) ? QSize() : scaledSize(*natural, scale), identity, first);
}

} // namespace tk
