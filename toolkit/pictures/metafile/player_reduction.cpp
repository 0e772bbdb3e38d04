#include "toolkit/pictures/metafile/player.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace tk::metafile {

int Player::bitmapReduction(const QRectF& sourceRect, const QPolygonF& dest) const
{
    constexpr int largest = 8;
    if (!m_painter || dest.size() < 3 || sourceRect.width() == 0 || sourceRect.height() == 0)
        return 1;
    const QPointF origin = m_transform.map(dest[0]);
    const double across
        = QLineF(origin, m_transform.map(dest[1])).length() / std::abs(sourceRect.width());
    const double down
        = QLineF(origin, m_transform.map(dest[2])).length() / std::abs(sourceRect.height());
    const double scale = std::max(across, down);
    if (!std::isfinite(scale))
        return 1;
    int reduction = 1;
    while (reduction < largest && scale * reduction * 2 <= 1)
        reduction *= 2;
    return reduction;
}

} // namespace tk::metafile
