/*
 * Fills regions and gradients and manages the current path of a Player. The path is kept in output
 * coordinates: beginPath empties it, and the fill, stroke and clip calls take it and leave an
 * empty one behind. Before drawing, it is mapped back to logical coordinates, which draw expects.
 * Without a painter, fills only note the area they would cover.
 */
#include "toolkit/metafile/player.h"

#include <QLinearGradient>
#include <QPainterPathStroker>

#include <algorithm>

namespace tk::metafile {

void Player::fillOutputRegion(const QPainterPath& region, const Brush* brush)
{
    if (!m_painter) {
        // The region is in output coordinates, but note takes logical ones.
        note(m_transform.inverted().mapRect(region.boundingRect()));
        return;
    }
    applyClip();
    // endRop is owed only after beginRop has succeeded.
    if (m_clipEmpty || !beginRop())
        return;
    // The region is already mapped, so the transform must not apply a second time.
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
    // This operation inverts what is there and ignores the source, so the black has no effect. The
    // normal mode must come back for later drawing.
    m_painter->setCompositionMode(QPainter::RasterOp_NotDestination);
    m_painter->fillPath(region, Qt::black);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Player::gradientRect(const QRectF& logical, const QColor& a, const QColor& b, bool vertical)
{
    if (!m_painter) {
        note(logical);
        return;
    }
    applyClip();
    if (m_clipEmpty)
        return;
    // Corners given in reverse order are put right, so colour a lies at the top or left.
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
    if (!m_painter) {
        note(path.boundingRect());
        return;
    }
    applyClip();
    if (m_clipEmpty)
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

void Player::fillPath()
{
    m_inPath = false;
    // The modes differ where figures overlap: of two nested squares drawn in the same direction,
    // winding fills the inner one and odd-even leaves it open.
    m_path.setFillRule(m_dc.polyFillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
    const QPainterPath logical = m_transform.inverted().map(m_path);
    m_path = QPainterPath();
    draw(logical, Paint::Fill);
}

void Player::strokePath()
{
    m_inPath = false;
    const QPainterPath logical = m_transform.inverted().map(m_path);
    m_path = QPainterPath();
    draw(logical, Paint::Stroke);
}

void Player::strokeAndFillPath()
{
    m_inPath = false;
    m_path.setFillRule(m_dc.polyFillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
    const QPainterPath logical = m_transform.inverted().map(m_path);
    m_path = QPainterPath();
    draw(logical, Paint::Both);
}

void Player::widenPath()
{
    QPainterPathStroker stroker;
    // The pen width is logical and the path is not, so the width is scaled, with at least one
    // output unit.
    stroker.setWidth(std::max(1.0, m_dc.pen.width * axisScale(m_transform)));
    m_path = stroker.createStroke(m_path);
}

void Player::selectClipPath(int mode)
{
    m_inPath = false;
    m_path.setFillRule(m_dc.polyFillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
    const QPainterPath region = m_path;
    m_path = QPainterPath();
    if (!region.isEmpty())
        combineClip(region, mode);
}

} // namespace tk::metafile
