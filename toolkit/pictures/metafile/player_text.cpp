#include "toolkit/pictures/metafile/player.h"
#include "toolkit/pictures/metafile/text_codec.h"
#include "toolkit/pictures/metafile/text_within.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace tk::metafile {

namespace {

constexpr qsizetype maxTextLength = 8192;

QFont baseFont(const Font& f)
{
    QFont font(fontFamily(f.face, f.charset));
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setWeight(QFont::Weight(std::clamp(f.weight <= 0 ? 400 : f.weight, 100, 900)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    font.setKerning(false);
    // Upright glyphs keep their horizontal strokes on whole pixel rows, as screen fonts are drawn;
    // across, they stay where their advances put them.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

void setPixels(QFont& font, double px)
{
    font.setPointSizeF(std::clamp(px, 0.05, maxFontPixels) * 72.0 / 96.0);
}

/// The em size in pixels for a font height in pixels (negative: em, positive: cell).
double emPixels(const QFont& base, double heightPx)
{
    if (heightPx < 0)
        return -heightPx;
    QFont probe = base;
    setPixels(probe, 100);
    const QFontMetricsF m(probe);
    const double cell = m.ascent() + m.descent();
    return cell > 0 ? heightPx * 100 / cell : heightPx;
}

/// Glyphs follow the device axes in the compatible graphics mode: only the aspect survives.
QTransform textMatrix(const QTransform& t, double s, bool advanced)
{
    const bool rotated = std::abs(t.m12()) > 1e-9 * std::abs(t.m11())
        || std::abs(t.m21()) > 1e-9 * std::abs(t.m22());
    if (!rotated)
        return QTransform(std::abs(t.m11()) / s, 0, 0, 1, 0, 0);
    QTransform m(t.m11() / s, t.m12() / s, t.m21() / s, t.m22() / s, 0, 0);
    if (!advanced && m.determinant() < 0)
        m = QTransform(m.m11(), m.m12(), -m.m21(), -m.m22(), 0, 0);
    return m;
}

/// The angle of the baseline, counterclockwise on the output. In the compatible mode the angle
/// is the device's, and a mapping that mirrors one axis turns it the other way round.
double escapementDegrees(const Font& f, const QTransform& t, bool advanced)
{
    const double degrees = double(f.escapement) / 10.0;
    return !advanced && t.determinant() < 0 ? -degrees : degrees;
}

/// Where each character starts, in pixels along the baseline, and last where the run ends: by the
/// record's advances when it gives one a character (logical units, times `scale`), else by the
/// font's advances, each a whole number of pixels wide as the screen's fonts are laid out, plus
/// the character spacing.
QList<double> glyphOffsets(const QString& text, const QList<double>& advances,
    const QFontMetricsF& metrics, double scale, double stretch, double charExtra)
{
    QList<double> offsets;
    offsets.reserve(text.size() + 1);
    double x = 0;
    const bool useDx = advances.size() >= text.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        offsets.append(x);
        if (useDx)
            x += advances[i] * scale / stretch;
        else
            x += std::round(metrics.horizontalAdvance(text[i]) * stretch) / stretch
                + charExtra * scale / stretch;
    }
    offsets.append(x);
    return offsets;
}

/// Whether each character of the text draws as a glyph of its own, so that placing them one by one
/// shapes nothing differently: scripts whose letters join or combine are laid out whole.
bool standsApart(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        switch (c.script()) {
        case QChar::Script_Common:
        case QChar::Script_Latin:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
            return !c.isMark();
        default:
            return false;
        }
    });
}

} // namespace

void Player::text(const TextRun& run)
{
    if (run.rect && (run.options & ETO_OPAQUE))
        fillRect(*run.rect, m_dc.bkColor);
    if (run.text.isEmpty() || (run.options & ETO_GLYPH_INDEX) || !spend(run.text.size() * 8))
        return;
    const QTransform& t = m_transform;
    const double s = std::hypot(t.m21(), t.m22());
    if (!(s > 0) || !std::isfinite(s))
        return;
    const Font& f = m_dc.font;
    QFont font = baseFont(f);
    const double height = f.height == 0 ? -12.0 / std::max(1e-9, axisLength()) : f.height;
    const double em = emPixels(font, height * s);
    if (em < 0.05 || em > maxFontPixels)
        return;
    setPixels(font, em);
    const QFontMetricsF metrics(font);
    double stretch = 1;
    if (f.width > 0 && metrics.averageCharWidth() > 0)
        stretch = std::clamp(f.width * s / metrics.averageCharWidth(), 0.05, 20.0);

    const QString text = mapFontText(f.face, run.text.left(maxTextLength));
    const QList<double> offsets
        = glyphOffsets(text, run.advances, metrics, s, stretch, m_dc.charExtra);
    const double x = offsets.last();
    QTransform m = textMatrix(t, s, run.advancedMode);
    if (stretch != 1)
        m = QTransform::fromScale(stretch, 1) * m;
    const QPointF reference = (m_dc.textAlign & TA_UPDATECP) ? m_dc.current : run.reference;
    const QPointF origin = t.map(reference);
    QTransform local = m;
    if (f.escapement != 0)
        local = QTransform().rotate(-escapementDegrees(f, t, run.advancedMode)) * local;
    local *= QTransform::fromTranslate(origin.x(), origin.y());
    if (m_dc.textAlign & TA_UPDATECP) {
        const QPointF advance = local.map(QPointF(x, 0));
        m_dc.current = t.inverted().map(advance);
    }
    if (!m_painter) {
        note(QRectF(reference, QSizeF()));
        return;
    }
    // Glyphs stretched far beyond any picture size are left out; the font engine cannot draw them.
    const double glyphWidth = em * std::hypot(local.m11(), local.m12());
    const double glyphHeight = em * std::hypot(local.m21(), local.m22());
    if (!(glyphWidth < maxFontPixels && glyphHeight < maxFontPixels && glyphWidth > 0.01))
        return;
    TextRun mapped = run;
    mapped.text = text;
    drawTextRun(mapped, local, font, em, offsets);
}

double Player::axisLength() const
{
    return std::hypot(m_deviceToOutput.m21(), m_deviceToOutput.m22())
        / std::max(1e-9, std::hypot(m_transform.m21(), m_transform.m22()));
}

void Player::drawTextRun(const TextRun& run, const QTransform& local, const QFont& font,
    double pixels, const QList<double>& offsets)
{
    const QFontMetricsF metrics(font);
    const double width = offsets.last();
    double x0 = 0, y = 0;
    const quint32 align = m_dc.textAlign;
    if ((align & TA_CENTER) == TA_CENTER)
        x0 = -width / 2;
    else if (align & TA_RIGHT)
        x0 = -width;
    if ((align & TA_BASELINE) == TA_BASELINE)
        y = 0;
    else if (align & TA_BOTTOM)
        y = -metrics.descent();
    else
        y = metrics.ascent();
    const QString& text = run.text;
    if (m_inPath) {
        if (!spend(outlineWork(text)))
            return;
        const QPainterPath outlines = textOutlines(text, font, pixels, QPointF(x0, y), offsets);
        if (spend(outlineCurveWork(outlines)))
            m_path.addPath(local.map(outlines));
        return;
    }
    applyClip();
    if (m_clipEmpty)
        return;
    m_painter->save();
    if (run.rect && (run.options & ETO_CLIPPED)) {
        m_painter->setTransform(m_transform);
        m_painter->setClipRect(
            run.rect->normalized(), m_dc.clip ? Qt::IntersectClip : Qt::ReplaceClip);
    }
    m_painter->setTransform(local);
    if (m_dc.bkMode == OPAQUE)
        m_painter->fillRect(
            QRectF(x0, y - metrics.ascent(), width, metrics.height()), m_dc.bkColor);
    m_painter->setFont(font);
    m_painter->setPen(m_dc.textColor);
    // The font's own layout draws a run that needs shaping; any other keeps to the offsets.
    const bool asOneRun = run.advances.size() < text.size();
    const bool natural = asOneRun && !standsApart(text);
    const QPointF at(x0, y);
    drawTextWithin(
        text, pixels,
        [&] {
            if (natural)
                m_painter->drawText(at, text);
            else
                drawSpacedText(text, offsets, at, font, metrics, asOneRun);
        },
        [&] { return textOutlines(text, font, pixels, at, natural ? QList<double>() : offsets); });
    m_painter->restore();
    m_clipDirty = true;
}

void Player::drawSpacedText(const QString& text, const QList<double>& offsets, QPointF origin,
    const QFont& font, const QFontMetricsF& metrics, bool asOneRun)
{
    QFont plain = font;
    plain.setUnderline(false);
    plain.setStrikeOut(false);
    m_painter->setFont(plain);
    // One run of the glyphs the font has, each where its offset puts it, when `asOneRun`; any
    // other character draws on its own, in whichever installed font has it.
    const double x0 = origin.x(), y = origin.y();
    const QRawFont raw = asOneRun ? QRawFont::fromFont(plain) : QRawFont();
    const QList<quint32> indexes = asOneRun ? raw.glyphIndexesForString(text) : QList<quint32>();
    QList<quint32> glyphs;
    QList<QPointF> positions;
    qsizetype glyph = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++glyph) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QPointF at(x0 + offsets[i], y);
        const quint32 index = glyph < indexes.size() ? indexes[glyph] : 0;
        if (index != 0) {
            glyphs.append(index);
            positions.append(at);
        } else if (!text[i].isSpace()) {
            m_painter->drawText(at, text.mid(i, length));
        }
        i += length - 1;
    }
    if (!glyphs.isEmpty()) {
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        m_painter->drawGlyphRun(QPointF(), run);
    }
    if (!font.underline() && !font.strikeOut())
        return;
    const double width = offsets.last();
    const double thickness = std::max(1.0, metrics.lineWidth());
    if (font.underline())
        m_painter->fillRect(
            QRectF(x0, y + metrics.underlinePos(), width, thickness), m_dc.textColor);
    if (font.strikeOut())
        m_painter->fillRect(
            QRectF(x0, y - metrics.strikeOutPos(), width, thickness), m_dc.textColor);
}

} // namespace tk::metafile
