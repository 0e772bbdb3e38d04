#pragma once

#include "toolkit/pictures/metafile/gdi_objects.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSet>
#include <QTransform>

#include <functional>
#include <optional>
#include <vector>

namespace tk::metafile {

enum class Dialect { Wmf, Emf };

/// The work a picture may take unless told otherwise, in the units of `Player::spend`.
constexpr qint64 defaultWorkBudget = qint64(20) * 1000 * 1000;

/// The state a SaveDC keeps.
struct DcState
{
    Pen pen;
    Brush brush;
    Font font;
    QList<QRgb> palette;
    QColor textColor = Qt::black;
    QColor bkColor = Qt::white;
    int bkMode = OPAQUE;
    int polyFillMode = ALTERNATE;
    int rop2 = R2_COPYPEN;
    quint32 textAlign = 0;
    int mapMode = MM_TEXT;
    bool clockwiseArcs = false;
    double charExtra = 0;
    QPointF windowOrg, viewportOrg;
    QSizeF windowExt { 1, 1 }, viewportExt { 1, 1 };
    QTransform world;
    QPointF current; // logical
    std::optional<QPainterPath> clip; // output pixels; none means unclipped
};

/// One string to draw: its reference point and options in logical units.
struct TextRun
{
    QPointF reference;
    QString text;
    QList<double> advances; // per character of `text`, logical; empty for natural spacing
    quint32 options = 0;
    std::optional<QRectF> rect;
    /// Scales the font for strings written in a world-transformed (advanced) graphics mode.
    bool advancedMode = false;
};

/// The rectangle that stands for the whole plane: an unlimited region.
constexpr QRectF wholePlane(-1e7, -1e7, 2e7, 2e7);

/// The mean scale of a transform: the square root of its determinant.
double axisScale(const QTransform& t);

/// The pattern of a hatch style: horizontal, vertical, forward and backward diagonal, cross and
/// diagonal cross; `otherwise` for any other value.
Qt::BrushStyle hatchPattern(quint32 hatch, Qt::BrushStyle otherwise);

/// A rectangle as the parallelogram that blits take: top-left, top-right, bottom-left.
inline QPolygonF parallelogram(const QRectF& r)
{
    return { r.topLeft(), r.topRight(), r.bottomLeft() };
}

/// A source rectangle of a bitmap in the pixels of the bitmap decoded `reduction` times smaller.
inline QRectF reducedSource(const QRectF& source, int reduction)
{
    return { source.topLeft() / reduction, source.size() / reduction };
}

/// How much smaller (1, 2, 4 or 8 times on each axis) a bitmap whose part `sourceRect` is drawn
/// into the parallelogram `outputDest` of output pixels (top-left, top-right, bottom-left) may be
/// decoded and still give every output pixel a pixel of its own.
int reductionFor(const QRectF& sourceRect, const QPolygonF& outputDest);

/// Maps a source rectangle of a bitmap onto a parallelogram (top-left, top-right, bottom-left).
QTransform sourceToParallelogram(const QRectF& src, const QPolygonF& dest);

/// The playback engine: a device context (objects, mapping, clipping, paths) that turns
/// record-level drawing calls into QPainter calls on the output picture. With no painter it
/// only measures: `drawnBounds` collects the logical extent of what would be drawn.
class Player
{
public:
    /// `deviceToOutput` maps the reference device's pixels (EMF) or the viewport (WMF) to the
    /// output picture.
    Player(QPainter* painter, Dialect dialect, const QTransform& deviceToOutput);

    /// Adds `units` of work; gives false, from then on, when they are more than what is left.
    bool spend(qint64 units);
    /// The work the picture may take, in units of about 50 ns of drawing on one core; the same
    /// on every run, whatever else the machine is doing.
    void setBudget(qint64 units) { m_budget = units; }
    qint64 workLeft() const;
    qint64 workSpent() const { return m_work; }
    /// Draws `path` with the painter's pen, brush and transform, as QPainter::drawPath does,
    /// within the work left: a path whose rasterising would cost more is drawn by coverage
    /// instead (the same shapes, in a time that grows with their edges and not their square),
    /// less finely sampled as less is left, and left out when even that is too much. Gives
    /// false when it is left out.
    bool drawPathWithin(const QPainterPath& path);
    /// Draws text with the painter's font, pen and transform, the font being `pixels` high: by
    /// the font engine (`byFontEngine`) where its glyphs are within what it can rasterise, else
    /// by filling the outlines `outlines` gives, in the painter's coordinates, within the work
    /// left; each is charged by what it costs. Gives false when the text is left out.
    bool drawTextWithin(const QString& text, double pixels,
        const std::function<void()>& byFontEngine, const std::function<QPainterPath()>& outlines);
    DcState& dc() { return m_dc; }
    const QRectF& drawnBounds() const { return m_drawnBounds; }

    void setDevicePixelsPerMm(QPointF pixelsPerMm) { m_pixelsPerMm = pixelsPerMm; }
    /// The WMF frame: the window that fills the output until the records choose one.
    void setWmfFrame(const QRectF& window, const QSizeF& output);

    // Objects.
    void resizeObjectTable(qsizetype size);
    void createObject(const GdiObject& object);
    void setObject(quint32 index, const GdiObject& object);
    void selectObject(quint32 index);
    void deleteObject(quint32 index);
    const GdiObject* object(quint32 index) const;
    QList<QRgb>& selectedPalette() { return m_dc.palette; }

    // Mapping.
    void setMapMode(int mode);
    void setWindowOrg(QPointF p);
    void setWindowExt(QSizeF s);
    void setViewportOrg(QPointF p);
    void setViewportExt(QSizeF s);
    void setWorldTransform(const QTransform& t);
    void modifyWorldTransform(const QTransform& t, quint32 mode);
    const QTransform& transform() const { return m_transform; }
    const QTransform& deviceToOutput() const { return m_deviceToOutput; }
    void saveDc();
    void restoreDc(int which);

    // Lines and shapes, in logical units.
    void moveTo(QPointF p);
    void lineTo(QPointF p);
    void polyline(const QPolygonF& points, bool fromCurrent);
    void polygon(const QPolygonF& points);
    void polyPolygon(const QList<QPolygonF>& polygons);
    void polyPolyline(const QList<QPolygonF>& lines);
    void polyBezier(const QPolygonF& points, bool fromCurrent);
    void polyDraw(const QPolygonF& points, const QByteArray& types);
    void rectangle(const QRectF& r);
    void roundRect(const QRectF& r, QSizeF corner);
    void ellipse(const QRectF& r);
    enum class ArcKind { Arc, ArcTo, Chord, Pie };
    void arc(ArcKind kind, const QRectF& box, QPointF start, QPointF end);
    void angleArc(QPointF center, double radius, double startDeg, double sweepDeg);
    void setPixel(QPointF p, const QColor& color);
    /// Fills a region given in output pixels with a brush (or the selected one).
    void fillOutputRegion(const QPainterPath& region, const Brush* brush);
    void invertOutputRegion(const QPainterPath& region);
    void fillRect(const QRectF& logical, const QColor& color);
    void gradientRect(const QRectF& logical, const QColor& a, const QColor& b, bool vertical);
    void gradientTriangle(const QPolygonF& logical, const QColor& color);

    // Paths.
    void beginPath();
    void endPath() { m_inPath = false; }
    void abortPath();
    void closeFigure();
    void fillPath();
    void strokePath();
    void strokeAndFillPath();
    void selectClipPath(int mode);
    void widenPath();

    // Clipping. Regions in output pixels.
    void intersectClipRect(const QRectF& logical);
    void excludeClipRect(const QRectF& logical);
    void setClipRegion(const QPainterPath* region, int mode);
    void offsetClip(QPointF logical);
    QPainterPath logicalToOutput(const QPainterPath& logical) const
    {
        return m_transform.map(logical);
    }

    // Text and bitmaps.
    void text(const TextRun& run);
    /// Draws `source` (part `sourceRect` of it) into the logical parallelogram `dest`
    /// (top-left, top-right, bottom-left) with a ternary raster operation. A null source
    /// draws the pattern alone.
    void bitBlt(const QImage* source, const QRectF& sourceRect, const QPolygonF& dest, quint32 rop);
    /// A blit without a bitmap, filled with the pen's colour as LibreOffice does for WMF
    /// pictures and the EMF pictures they carry; the references follow it.
    void penColoredBlt(const QPolygonF& dest, quint32 rop);
    bool penColoredBlits() const { return m_penColoredBlits; }
    void setPenColoredBlits(bool on) { m_penColoredBlits = on; }
    void alphaBlend(
        const QImage& source, const QRectF& sourceRect, const QRectF& dest, int constAlpha);
    void transparentBlt(QImage source, const QRectF& sourceRect, const QRectF& dest, QRgb key);
    /// How much smaller (1, 2, 4 or 8 times on each axis) a bitmap whose part `sourceRect` is
    /// drawn into the logical parallelogram `dest` may be decoded and still give every output
    /// pixel a pixel of its own; 1 while measuring.
    int bitmapReduction(const QRectF& sourceRect, const QPolygonF& dest) const;

    /// The output painter, for records that draw outside the device context (EMF+); none
    /// while measuring.
    QPainter* painter() { return m_painter; }
    void applyClip();

private:
    enum class Paint { Stroke = 1, Fill = 2, Both = 3 };
    void draw(const QPainterPath& logical, Paint what);
    /// Ends the path and draws it.
    void drawPath(Paint what);
    /// While measuring notes the bounds and gives false; otherwise applies the clip and gives
    /// whether anything of the output is left to draw on.
    bool beginOutput(const QRectF& logicalBounds);
    Qt::FillRule polyFillRule() const
    {
        return m_dc.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    }
    void drawStroke(const QPainterPath& output, const QTransform& t);
    void drawFill(const QPainterPath& output, const QTransform& t, const Brush& brush);
    QPen outputPen(const QTransform& t) const;
    QBrush outputBrush(const Brush& brush) const;
    bool beginRop();
    void endRop();
    void updateTransform();
    /// Sets the window or viewport extent; one with a side of zero is passed over.
    void setExtent(QSizeF& extent, QSizeF s);
    double axisLength() const;
    void note(const QRectF& logicalBounds);
    void continueFigure(const QPainterPath& output);
    void combineClip(const QPainterPath& region, int mode);
    QPainterPath arcPath(
        ArcKind kind, const QRectF& box, QPointF start, QPointF end, bool* ok) const;
    /// Draws a run of text in `font`, whose em is `pixels` wide, through `textMatrix`.
    void drawTextRun(const TextRun& run, const QTransform& textMatrix, const QFont& font,
        double pixels, const QList<double>& offsets);
    /// Draws each character at its offset from `origin`, spaces left out, then the underline
    /// and strike-out once across the run. The glyphs of a run the player laid out go as one
    /// glyph run; those at the record's own advances each as the font engine places it.
    void drawSpacedText(const QString& text, const QList<double>& offsets, QPointF origin,
        const QFont& font, const QFontMetricsF& metrics, bool asOneRun);
    QImage ropCombine(const QImage& source, const QRect& area, quint32 rop);

    QPainter* m_painter;
    Dialect m_dialect;
    QTransform m_deviceToOutput;
    QTransform m_transform;
    DcState m_dc;
    std::vector<DcState> m_saved;
    std::vector<GdiObject> m_objects;
    QPointF m_pixelsPerMm { 96 / 25.4, 96 / 25.4 };
    QSizeF m_wmfViewport { 1, 1 };
    bool m_penColoredBlits = false;
    bool m_inPath = false;
    QPainterPath m_path; // output pixels
    bool m_clipDirty = true;
    bool m_clipEmpty = false;
    QRectF m_drawnBounds;
    bool m_noted = false;
    qint64 m_work = 0;
    qint64 m_budget = defaultWorkBudget;
    bool m_exhausted = false;
    /// The fonts whose missing characters the font engine has looked for in the others.
    QSet<QString> m_fallbackSearched;
};

} // namespace tk::metafile
