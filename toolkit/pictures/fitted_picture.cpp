/*
 * Derives one scale for both sides from the picture's natural size and loads it at that size; an
 * invalid size asks for its own.
 */
#include "toolkit/pictures/fitted_picture.h"

#include "toolkit/pictures/natural_size.h"
#include "toolkit/pictures/picture_decode.h"

#include <algorithm>
#include <cmath>

namespace tk {

namespace {
constexpr double nearlyEqual = 1e-6;
} // namespace

double FitScale(QSize natural, QSize area)
{
    return std::min(
        { 1.0, double(area.width()) / natural.width(), double(area.height()) / natural.height() });
}

QSize ScaledSize(QSize natural, double scale)
{
    // The tolerance keeps a product such as 99.9999999 from losing a pixel; 4000x3000 at 0.25
    // gives 1000x750.
    return { std::max(1, int(std::floor(natural.width() * scale + nearlyEqual))),
        std::max(1, int(std::floor(natural.height() * scale + nearlyEqual))) };
}

bool IsOwnScale(double scale)
{
    return std::abs(scale - 1) < nearlyEqual;
}

std::optional<Picture> loadFittedPictureFile(const QString& path, QSize fitInto,
    std::optional<FileIdentity>& identity, const FirstRows& first)
{
    if (!fitInto.isValid())
        return loadPictureFile(path, {}, identity, first);
    // The return below skips the load, so an old identity would otherwise survive.
    identity.reset();
    const std::optional<QSize> natural = NaturalSize(path);
    // An empty size would make FitScale divide by zero.
    if (!natural || natural->isEmpty())
        return std::nullopt;
    const double scale = FitScale(*natural, fitInto);
    return loadPictureFile(
        path, IsOwnScale(scale) ? QSize() : ScaledSize(*natural, scale), identity, first);
}

} // namespace tk
