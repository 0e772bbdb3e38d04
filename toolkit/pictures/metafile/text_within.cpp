#include "toolkit/pictures/metafile/text_within.h"

#include "toolkit/pictures/metafile/player.h"

#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace tk::metafile {

namespace {

// FreeType 2.12's smooth rasteriser renders a glyph in bands of pixel rows within a pool of 16 KB
// (about 680 cells), halving a band that does not fit down to a single row; a row that touches
// more pixels than that fails with "raster overflow", and so does a bitmap reaching more than
// 32,767 pixels from the origin, and the font engine then copies a bitmap that was never made.
// An em of at most 128 output pixels along either axis keeps the widest rows of a glyph, five ems
// across with its marks, within the pool.
constexpr double maxRasterisedEm = 128;
// The font engine rasterises glyphs into its cache up to an em square of 64 x 64 pixels, and
// draws larger ones as outlines by itself, uncounted: the player draws those from outlines.
constexpr double maxCachedEm = 64;
// FreeType takes the transform in 16.16 fixed point: a smaller scale keeps too few of its bits.
constexpr double minRasterisedScale = 1.0 / 256;
// Outlines come from the font at this size, where hinting moves their points by little.
constexpr int outlinePixels = 256;

// The work of drawing text, in the units of the budget (measured on the painter): a glyph from
// the font engine's cache takes about 1.5 us, and more for the pixels of its box; one the cache
// does not hold yet is rasterised first, 30 us and more with the rows and columns of its box.
// Outlines take 25 us for each character to lay out the first time and 1.5 us to place; their
// curves, flattened, sorted and walked before they are filled, 250 ns an element, and filling
// them is counted as for any path.
constexpr qint64 unitsPerCachedGlyph = 30;
constexpr double boxPixelsPerUnit = 256;
constexpr qint64 unitsPerRasterisedGlyph = 600;
constexpr double unitsPerRasterisedLine = 4;
// A character the font lacks is looked for in every installed font, about 10 ms with forty of
// them, once for each font and size.
constexpr qint64 unitsPerFallbackSearch = 250000;
constexpr qint64 unitsPerPlacedOutline = 30;
constexpr qint64 unitsPerLaidOutOutline = 500;
constexpr qint64 unitsPerOutlineElement = 5;

/// The sides of the box round an em square `pixels` wide drawn through `t`.
QSizeF emBox(double pixels, const QTransform& t)
{
    return { pixels * (std::abs(t.m11()) + std::abs(t.m21())),
        pixels * (std::abs(t.m12()) + std::abs(t.m22())) };
}

/// The smaller of the two factors by which `t` stretches the plane.
double smallerScale(const QTransform& t)
{
    const double a = t.m11(), b = t.m12(), c = t.m21(), d = t.m22();
    const double half = (a * a + b * b + c * c + d * d) / 2;
    const double det = std::abs(a * d - b * c);
    const double larger = std::sqrt(half + std::sqrt(std::max(0.0, half * half - det * det)));
    return larger > 0 ? det / larger : 0;
}

/// The work of drawing `text` from the glyph cache, every character as a glyph not yet in it.
qint64 glyphWork(const QString& text, double pixels, const QTransform& t)
{
    const QSizeF box = emBox(pixels, t);
    const QSet<QChar> distinct(text.begin(), text.end());
    const qint64 perGlyph
        = unitsPerCachedGlyph + qint64(box.width() * box.height() / boxPixelsPerUnit);
    const qint64 perRasterised
        = unitsPerRasterisedGlyph + qint64(unitsPerRasterisedLine * (box.width() + box.height()));
    return qint64(text.size()) * perGlyph + qint64(distinct.size()) * perRasterised;
}

/// Whether `font` lacks a character of `text`.
bool lacksCharacter(const QFont& font, const QString& text)
{
    const QRawFont raw = QRawFont::fromFont(font);
    const QList<uint> characters = text.toUcs4();
    return std::any_of(characters.begin(), characters.end(),
        [&raw](uint c) { return !QChar::isSpace(c) && !raw.supportsCharacter(c); });
}

bool finite(const QTransform& t)
{
    return std::isfinite(t.m11() + t.m12() + t.m21() + t.m22() + t.dx() + t.dy());
}

} // namespace

bool glyphsRasterisable(double pixels, const QTransform& t)
{
    if (!(pixels > 0 && pixels <= maxFontPixels) || !t.isAffine() || !finite(t))
        return false;
    const QSizeF box = emBox(pixels, t);
    return pixels * pixels * std::abs(t.determinant()) <= maxCachedEm * maxCachedEm
        && box.width() <= maxRasterisedEm && box.height() <= maxRasterisedEm
        && smallerScale(t) >= minRasterisedScale;
}

qint64 outlineWork(const QString& text)
{
    const QSet<QChar> distinct(text.begin(), text.end());
    return qint64(text.size()) * unitsPerPlacedOutline
        + qint64(distinct.size()) * unitsPerLaidOutOutline;
}

qint64 outlineCurveWork(const QPainterPath& outlines)
{
    return qint64(outlines.elementCount()) * unitsPerOutlineElement;
}

QPainterPath textOutlines(const QString& text, const QFont& font, double pixels, QPointF origin,
    const QList<double>& offsets)
{
    QFont outlineFont = font;
    outlineFont.setPixelSize(outlinePixels);
    const double scale = pixels / outlinePixels;
    QPainterPath path;
    if (offsets.size() < text.size()) {
        path.addText(origin / scale, outlineFont, text);
        return QTransform::fromScale(scale, scale).map(path);
    }
    // Each character is laid out once and its outline placed at every offset.
    QHash<QString, QPainterPath> laidOut;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        const double x = origin.x() + offsets[i];
        i += length;
        if (character[0].isSpace())
            continue;
        auto outline = laidOut.find(character);
        if (outline == laidOut.end()) {
            QPainterPath glyph;
            glyph.addText(QPointF(), outlineFont, character);
            outline = laidOut.insert(character, glyph);
        }
        path.addPath(outline->translated(x / scale, origin.y() / scale));
    }
    return QTransform::fromScale(scale, scale).map(path);
}

bool Player::drawTextWithin(const QString& text, double pixels,
    const std::function<void()>& byFontEngine, const std::function<QPainterPath()>& outlines)
{
    QPainter& painter = *m_painter;
    const QTransform t = painter.transform();
    if (!finite(t))
        return false;
    const bool byEngine = glyphsRasterisable(pixels, t);
    const QString fontKey = painter.font().key();
    const bool searches
        = !m_fallbackSearched.contains(fontKey) && lacksCharacter(painter.font(), text);
    const qint64 work = (byEngine ? glyphWork(text, pixels, t) : outlineWork(text))
        + (searches ? unitsPerFallbackSearch : 0);
    if (work > workLeft())
        return false;
    spend(work);
    if (searches)
        m_fallbackSearched.insert(fontKey);
    if (byEngine) {
        byFontEngine();
        return true;
    }
    const QPainterPath path = outlines();
    const qint64 curves = outlineCurveWork(path);
    if (curves > workLeft())
        return false;
    spend(curves);
    painter.save();
    painter.setBrush(painter.pen().brush());
    painter.setPen(Qt::NoPen);
    const bool drawn = drawPathWithin(path);
    painter.restore();
    return drawn;
}

} // namespace tk::metafile
