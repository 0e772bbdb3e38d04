#pragma once

#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QString>
#include <QTransform>

namespace tk::metafile {

/// The largest font size in pixels the player asks of the font engine.
constexpr double maxFontPixels = 4000;

/// Whether the font engine draws glyphs of a font `pixels` high through `t` from its glyph cache,
/// rasterising each, and every glyph it would rasterise there is within what FreeType can
/// rasterise: otherwise text is drawn from its outlines.
bool glyphsRasterisable(double pixels, const QTransform& t);

/// The work of building the outlines of `text`, in the units of the budget.
qint64 outlineWork(const QString& text);
/// The work of readying the curves of `outlines` to be filled, in the units of the budget.
qint64 outlineCurveWork(const QPainterPath& outlines);

/// The outlines of `text` in `font`, which is `pixels` high: each character at its offset from
/// `origin` when `offsets` gives one for each, else laid out whole from `origin`. They are taken
/// from the font at a size its hinting leaves in shape and scaled to `pixels`.
QPainterPath textOutlines(const QString& text, const QFont& font, double pixels, QPointF origin,
    const QList<double>& offsets = {});

} // namespace tk::metafile
