/*
 * Works out how far a picture must shrink to fit an area, and the whole-pixel size that results.
 */
#include "toolkit/pictures/fit_scale.h"

#include <algorithm>
#include <cmath>

namespace tk {

namespace {
constexpr double nearlyEqual = 1e-6;
} // namespace

double fitScale(QSize natural, QSize area)
{
    return std::min(
        { 1.0, double(area.width()) / natural.width(), double(area.height()) / natural.height() });
}

QSize scaledSize(QSize natural, double scale)
{
    // The small addition keeps a product such as 99.9999999 from flooring to 99.
    return { std::max(1, int(std::floor(natural.width() * scale + nearlyEqual))),
        std::max(1, int(std::floor(natural.height() * scale + nearlyEqual))) };
}

bool isOwnScale(double scale)
{
    return std::abs(scale - 1) < nearlyEqual;
}

} // namespace tk
