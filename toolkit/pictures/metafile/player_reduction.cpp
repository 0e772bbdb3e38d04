/*
 * Picks the power of two, up to 8, by which a bitmap can be shrunk before drawing without falling
 * below its output size.
 */
#include "toolkit/pictures/metafile/player.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace tk::metafile {

int reductionFor(const QRectF& sourceRect, const QPolygonF& outputDest)
{
    constexpr int largest = 8;
    if (outputDest.size() < 3 || sourceRect.width() == 0 || sourceRect.height() == 0)
        return 1;
    // Corners 1 and 2 are the neighbours of corner 0 along width and height.
    const double across
        = QLineF(outputDest[0], outputDest[1]).length() / std::abs(sourceRect.width());
    const double down
        = QLineF(outputDest[0], outputDest[2]).length() / std::abs(sourceRect.height());
    const double scale = std::max(across, down);
    if (!std::isfinite(scale))
        return 1;
    int reduction = 1;
    // A scale of 0.2 passes at 0.4 and 0.8, then fails at 1.6, giving 4.
    while (reduction < largest && scale * reduction * 2 <= 1)
        reduction *= 2;
    return reduction;
}

int Player::bitmapReduction(const QRectF& sourceRect, const QPolygonF& dest) const
{
    return m_painter ? reductionFor(sourceRect, m_transform.map(dest)) : 1;
}

} // namespace tk::metafile
