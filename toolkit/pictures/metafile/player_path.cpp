/*
 * Collects figures between beginPath() and the call that uses them up, and paints regions and
 * gradients directly. m_path holds output coordinates: drawPath() maps it back to logical units
 * for draw(), while selectClipPath() hands it to combineClip() as it is.
 */
#include "toolkit/pictures/metafile/player.h"

#include <QLinearGradient>
#include <QPainterPathStroker>

#include <algorithm>

namespace tk::metafile {

// The region is in output coordinates, so its bounds are mapped back for beginOutput(). A null
// brush means the current one.
void Player::fillOutputRegion(const QPainterPath& region, const Brush* brush)
{
    if (!beginOutput(m_transform.inverted().mapRect(region.boundingRect())) || !beginRop())
        return;
    m_painter->resetTransform();
    drawFill(region, QTransform(), brush ? *brush : m_dc.brush);
    endRop();
}

void Player::invertOutputRegion(const QPainterPath& region)
{
    if (!m_painter)
        return;
    applyClip();
    if (m_clipEmpty)
        return;
    m_painter->resetTransform();
    m_painter->setCompositionMode(QPainter::RasterOp_NotDestination);
    // NotDestination ignores the source, so the colour has no effect.
    m_painter->fillPath(region, Qt::black);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Player::gradientRect(const QRectF& logical, const QColor& a, const QColor& b, bool vertical)
{
    if (!beginOutput(logical))
        return;
    // Normalizing puts colour a at the top or left even when the corners come swapped.
    const QRectF r = logical.normalized();
    QLinearGradient g(r.topLeft(), vertical ? r.bottomLeft() : r.topRight());
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    m_painter->setTransform(m_transform);
    m_painter->fillRect(r, g);
}

void Player::gradientTriangle(const QPolygonF& logical, const QColor& color)
{
    QPainterPath path;
    path.addPolygon(logical);
    path.closeSubpath();
    if (!beginOutput(path.boundingRect()))
        return;
    m_painter->setTransform(m_transform);
    m_painter->fillPath(path, color);
}

void Player::beginPath()
{
    m_inPath = true;
    m_path = QPainterPath();
}

void Player::abortPath()
{
    m_inPath = false;
    m_path = QPainterPath();
}

void Player::closeFigure()
{
    if (m_inPath)
        m_path.closeSubpath();
}

void Player::drawPath(Paint what)
{
    // Must be cleared before draw(), which would otherwise add the figure to m_path again.
    m_inPath = false;
    if (int(what) & int(Paint::Fill))
        m_path.setFillRule(polyFillRule());
    const QPainterPath logical = m_transform.inverted().map(m_path);
    m_path = QPainterPath();
    draw(logical, what);
}

void Player::fillPath()
{
    drawPath(Paint::Fill);
}

void Player::strokePath()
{
    drawPath(Paint::Stroke);
}

void Player::strokeAndFillPath()
{
    drawPath(Paint::Both);
}

void Player::widenPath()
{
    QPainterPathStroker stroker;
    // The path is in output pixels, so the pen width is scaled to match, with one pixel as the
    // least.
    stroker.setWidth(std::max(1.0, m_dc.pen.width * axisScale(m_transform)));
    m_path = stroker.createStroke(m_path);
}

void Player::selectClipPath(int mode)
{
    m_inPath = false;
    m_path.setFillRule(polyFillRule());
    const QPainterPath region = m_path;
    m_path = QPainterPath();
    // An empty path leaves the clip as it was.
    if (!region.isEmpty())
        combineClip(region, mode);
}

} // namespace tk::metafile
