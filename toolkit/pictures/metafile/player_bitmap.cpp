/*
 * Draws bitmaps and patterns through the device context's mapping and clip. Keyed, pen-coloured
 * and ternary blits meet in bitBlt, which leaves a plain copy to the painter and works out other
 * operations pixel by pixel from pattern, source and the output's present pixels. Without a
 * painter, blits only note their bounds. bitBlt casts the paint device to QImage, so the painter
 * has to be painting on one.
 */
#include "toolkit/pictures/metafile/player.h"

#include <algorithm>
#include <cmath>

namespace tk::metafile {

namespace {

// Bit i of `rop` is the result where pattern, source and destination hold the bits of i, high to
// low. 0xCC sets bits 2, 3, 6 and 7, the cases with a source bit of 1, so it yields `s`.
quint32 ternary(quint32 rop, quint32 p, quint32 s, quint32 d)
{
    quint32 r = 0;
    for (int i = 0; i < 8; ++i) {
        if (rop & (1u << i))
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r | 0xFF000000u;
}

bool usesSource(quint32 rop)
{
    // Compares the cases that differ only in the source bit: 0xF0 gives 0x30 on both sides, 0xCC
    // gives 0x33 against 0.
    return ((rop >> 2) & 0x33) != (rop & 0x33);
}

} // namespace

QTransform sourceToParallelogram(const QRectF& src, const QPolygonF& dest)
{
    const QPointF tl = dest[0], tr = dest[1], bl = dest[2];
    // Neither side of `src` may be zero. A 20 by 10 source at (10, 0) going to (100, 50), (140,
    // 50), (100, 80) has steps (2, 0) and (0, 3) and origin (80, 50), so x = 10 lands on 100.
    const QPointF ux = (tr - tl) / src.width(), uy = (bl - tl) / src.height();
    const QPointF o = tl - ux * src.left() - uy * src.top();
    return QTransform(ux.x(), ux.y(), uy.x(), uy.y(), o.x(), o.y());
}

QImage Player::ropCombine(const QImage& source, const QRect& area, quint32 rop)
{
    auto* target = static_cast<QImage*>(m_painter->device());
    QImage dest = target->copy(area).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage pattern(area.size(), QImage::Format_ARGB32_Premultiplied);
    pattern.fill(Qt::black);
    {
        QPainter p(&pattern);
        QBrush brush = outputBrush(m_dc.brush);
        // The pattern image starts at the corner of `area`; the shift keeps the brush aligned to
        // the output's origin.
        brush.setTransform(QTransform::fromTranslate(-area.left(), -area.top()));
        if (brush.style() != Qt::NoBrush)
            p.fillRect(pattern.rect(), brush);
    }
    for (int y = 0; y < dest.height(); ++y) {
        auto* d = reinterpret_cast<quint32*>(dest.scanLine(y));
        const auto* s = reinterpret_cast<const quint32*>(source.constScanLine(y));
        const auto* p = reinterpret_cast<const quint32*>(pattern.constScanLine(y));
        for (int x = 0; x < dest.width(); ++x)
            d[x] = ternary(rop, p[x], s[x], d[x]);
    }
    return dest;
}

void Player::bitBlt(
    const QImage* source, const QRectF& sourceRect, const QPolygonF& dest, quint32 rop)
{
    const quint32 rop3 = ropIndex(rop);
    QPolygonF quad = dest;
    quad.append(dest[1] + dest[2] - dest[0]);
    if (!m_painter) {
        note(quad.boundingRect());
        return;
    }
    if (rop3 == ropIndex(DSTCOPY) || (usesSource(rop3) && (!source || sourceRect.isEmpty())))
        return;
    const QRectF outBounds = m_transform.map(quad).boundingRect();
    auto* target = static_cast<QImage*>(m_painter->device());
    const QRect area = outBounds.toAlignedRect().intersected(target->rect());
    if (area.isEmpty() || !spend(qint64(area.width()) * area.height() / 16))
        return;
    applyClip();
    if (m_clipEmpty)
        return;
    const QTransform imageToOutput
        = source ? sourceToParallelogram(sourceRect, dest) * m_transform : QTransform();
    if (rop3 == ropIndex(SRCCOPY) && source) {
        m_painter->setTransform(imageToOutput);
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
        // This blends, so transparent source pixels keep the output as it was, which
        // transparentBlt relies on.
        m_painter->drawImage(sourceRect, *source, sourceRect);
        return;
    }
    QImage s(area.size(), QImage::Format_ARGB32_Premultiplied);
    // Where the source does not reach, the operation sees white.
    s.fill(Qt::white);
    if (source) {
        QPainter sp(&s);
        sp.setTransform(imageToOutput * QTransform::fromTranslate(-area.left(), -area.top()));
        sp.drawImage(sourceRect, *source, sourceRect);
    }
    const QImage result = ropCombine(s, area, rop3);
    m_painter->resetTransform();
    m_painter->save();
    QPainterPath shape;
    // `quad` ends with bottom-left, bottom-right, an outline that would cross itself, so the
    // corners are reordered.
    shape.addPolygon(m_transform.map(QPolygonF { dest[0], dest[1], quad[3], dest[2] }));
    m_painter->setClipPath(shape, m_dc.clip ? Qt::IntersectClip : Qt::ReplaceClip);
    // The result already includes the old output, so it replaces the pixels instead of blending.
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    m_painter->drawImage(area.topLeft(), result);
    m_painter->restore();
    m_clipDirty = true;
}

void Player::penColoredBlt(const QPolygonF& dest, quint32 rop)
{
    // ropCombine takes its pattern from the selected brush, hence the swap around the call; a null
    // pen keeps the brush.
    const Brush brush = m_dc.brush;
    if ((m_dc.pen.style & PS_STYLE_MASK) != PS_NULL)
        m_dc.brush = Brush { BS_SOLID, m_dc.pen.color, 0, {} };
    bitBlt(nullptr, {}, dest, rop);
    m_dc.brush = brush;
}

void Player::alphaBlend(
    const QImage& source, const QRectF& sourceRect, const QRectF& dest, int constAlpha)
{
    // Charged by the whole source, since the loop below visits all its pixels and not just
    // `sourceRect`.
    if (!beginOutput(dest) || !spend(qint64(source.width()) * source.height() / 16))
        return;
    QImage premultiplied = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < premultiplied.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(premultiplied.scanLine(y));
        for (int x = 0; x < premultiplied.width(); ++x) {
            const int a = qAlpha(line[x]);
            // Colours are taken as already multiplied by alpha, so none may exceed it: red 180 at
            // alpha 100 becomes 100.
            line[x] = qRgba(std::min(qRed(line[x]), a), std::min(qGreen(line[x]), a),
                std::min(qBlue(line[x]), a), a);
        }
    }
    premultiplied.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    m_painter->setTransform(sourceToParallelogram(sourceRect, parallelogram(dest)) * m_transform);
    m_painter->setOpacity(std::clamp(constAlpha, 0, 255) / 255.0);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter->drawImage(sourceRect, premultiplied, sourceRect);
    m_painter->setOpacity(1);
}

void Player::transparentBlt(QImage source, const QRectF& sourceRect, const QRectF& dest, QRgb key)
{
    source = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(source.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            // The key matches on colour alone, whatever the alpha.
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                line[x] = 0;
        }
    }
    bitBlt(&source, sourceRect, parallelogram(dest), SRCCOPY);
}

} // namespace tk::metafile
