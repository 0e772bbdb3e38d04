/*
 * Keeps the state that metafile records change: the object table, the current and saved device
 * contexts, the transform, the clip and the work budget. Mapping changes end in updateTransform,
 * which rebuilds m_transform from the logical units through to output pixels. The clip is kept in
 * output coordinates, so later mapping changes do not move it. Clip changes only set m_clipDirty;
 * applyClip hands the result to the painter and so has to run before something is drawn.
 */
#include "toolkit/pictures/metafile/player.h"

#include <algorithm>
#include <cmath>

namespace tk::metafile {

namespace {

// Saves beyond this number are dropped, which bounds the memory that repeated save records can
// take.
constexpr qsizetype maxSavedStates = 1024;
constexpr int maxClipElements = 40000;
/// Boolean operations on paths grow fast with their size; larger clips combine as rectangles.
constexpr int maxCombinedElements = 4000;

/// The stock brushes and pens: white, light grey, grey, dark grey, black and hollow brushes;
/// white, black and null pens; the brush and the pen of the device context.
struct StockBrushOrPen
{
    // `style` is read as a brush style or a pen style, depending on `kind`.
    quint32 which;
    ObjectKind kind;
    quint32 style;
    QRgb color;
};
constexpr StockBrushOrPen stockBrushesAndPens[] = {
    { WHITE_BRUSH, ObjectKind::Brush, BS_SOLID, 0xFFFFFFFF },
    { LTGRAY_BRUSH, ObjectKind::Brush, BS_SOLID, 0xFFC0C0C0 },
    { GRAY_BRUSH, ObjectKind::Brush, BS_SOLID, 0xFF808080 },
    { DKGRAY_BRUSH, ObjectKind::Brush, BS_SOLID, 0xFF404040 },
    { BLACK_BRUSH, ObjectKind::Brush, BS_SOLID, 0xFF000000 },
    { NULL_BRUSH, ObjectKind::Brush, BS_NULL, 0xFF000000 },
    { WHITE_PEN, ObjectKind::Pen, PS_SOLID, 0xFFFFFFFF },
    { BLACK_PEN, ObjectKind::Pen, PS_SOLID, 0xFF000000 },
    { NULL_PEN, ObjectKind::Pen, PS_NULL, 0xFF000000 },
    { DC_BRUSH, ObjectKind::Brush, BS_SOLID, 0xFFFFFFFF },
    { DC_PEN, ObjectKind::Pen, PS_SOLID, 0xFF000000 },
};

// An index that matches nothing gives an object of kind None, which selectObject ignores.
GdiObject stockObject(quint32 which)
{
    GdiObject o;
    for (const StockBrushOrPen& stock : stockBrushesAndPens) {
        if (stock.which != which)
            continue;
        o.kind = stock.kind;
        if (stock.kind == ObjectKind::Brush) {
            o.brush.style = stock.style;
            o.brush.color = QColor::fromRgb(stock.color);
        } else {
            o.pen.style = stock.style;
            o.pen.color = QColor::fromRgb(stock.color);
        }
        return o;
    }
    // Tested before the fonts because DEFAULT_PALETTE, 0x8000000F, lies inside their index range
    // from 0x8000000A to 0x80000011.
    if (which == DEFAULT_PALETTE) {
        o.kind = ObjectKind::Palette;
    } else if (which >= OEM_FIXED_FONT && which <= DEFAULT_GUI_FONT) {
        o.kind = ObjectKind::Font;
        o.font.height = 12;
        o.font.face = QStringLiteral("Liberation Sans");
    }
    return o;
}

// Accepts a path whose four points, or five with the closing one, all lie on corners of its
// bounding box. `r` is written only on success.
bool simpleRect(const QPainterPath& p, QRectF* r)
{
    if (p.elementCount() != 5 && p.elementCount() != 4)
        return false;
    const QRectF b = p.boundingRect();
    for (int i = 0; i < p.elementCount(); ++i) {
        const auto e = p.elementAt(i);
        if ((e.x != b.left() && e.x != b.right()) || (e.y != b.top() && e.y != b.bottom()))
            return false;
    }
    *r = b;
    return true;
}

QPainterPath rectPath(const QRectF& r)
{
    QPainterPath p;
    p.addRect(r);
    return p;
}

// A missing clip means no limit; this gives it as a path for the operations that must subtract
// from it.
QPainterPath everything()
{
    return rectPath(wholePlane);
}

} // namespace

// `painter` may be null, as when metafile.cpp only measures a WMF. The transform is built at once
// so that it is valid before the first record.
Player::Player(QPainter* painter, Dialect dialect, const QTransform& deviceToOutput)
    : m_painter(painter)
    , m_dialect(dialect)
    , m_deviceToOutput(deviceToOutput)
{
    updateTransform();
}

// Once a request is refused, so is every later one: with 90 of 100 units used, a request for 20
// fails, and one for 5 after it fails too.
bool Player::spend(qint64 units)
{
    units = std::max<qint64>(units, 0);
    // Compares with what is left instead of adding, so a huge cost cannot overflow.
    if (m_exhausted || units > m_budget - m_work) {
        m_exhausted = true;
        return false;
    }
    m_work += units;
    return true;
}

// Both sides of `window` must be nonzero, since updateTransform divides by them and setExtent's
// check is bypassed here.
void Player::setWmfFrame(const QRectF& window, const QSizeF& output)
{
    m_dc.windowOrg = window.topLeft();
    m_dc.windowExt = window.size();
    m_wmfViewport = output;
    m_dc.mapMode = MM_ANISOTROPIC;
    updateTransform();
}

void Player::resizeObjectTable(qsizetype size)
{
    m_objects.resize(std::size_t(std::clamp<qsizetype>(size, 0, 65535)));
}

// The object takes the lowest free slot, and that position becomes the index by which later
// records select it. With no free slot and a full table it is dropped.
void Player::createObject(const GdiObject& object)
{
    for (auto& slot : m_objects) {
        if (slot.kind == ObjectKind::None) {
            slot = object;
            return;
        }
    }
    if (m_objects.size() < 65535)
        m_objects.push_back(object);
}

// Stores at an index that the record names, growing the table with empty slots up to it. Indices
// from 65535 on are ignored, which bounds the growth.
void Player::setObject(quint32 index, const GdiObject& object)
{
    if (index >= 65535)
        return;
    if (index >= m_objects.size())
        m_objects.resize(index + 1);
    m_objects[index] = object;
}

const GdiObject* Player::object(quint32 index) const
{
    return index < m_objects.size() && m_objects[index].kind != ObjectKind::None ? &m_objects[index]
                                                                                 : nullptr;
}

void Player::selectObject(quint32 index)
{
    // Declared out here because `o` may point to it until the end of the switch.
    GdiObject stock;
    const GdiObject* o = nullptr;
    // The high bit marks stock objects only in EMF; in a WMF the index goes straight to the table.
    if (m_dialect == Dialect::Emf && (index & STOCK_OBJECT)) {
        stock = stockObject(index);
        o = &stock;
    } else {
        o = object(index);
    }
    if (!o)
        return;
    switch (o->kind) {
    case ObjectKind::Pen:
        m_dc.pen = o->pen;
        break;
    case ObjectKind::Brush:
        m_dc.brush = o->brush;
        break;
    case ObjectKind::Font:
        m_dc.font = o->font;
        break;
    case ObjectKind::Palette:
        m_dc.palette = o->palette;
        break;
    case ObjectKind::Region: {
        // Mapped with the transform in force now, since the clip is held in output coordinates.
        const QPainterPath region = m_transform.map(o->region);
        setClipRegion(&region, RGN_COPY);
        break;
    }
    case ObjectKind::None:
        break;
    }
}

void Player::deleteObject(quint32 index)
{
    // The slot is emptied and not erased, so the other indices stay valid and createObject can use
    // it again.
    if (index < m_objects.size())
        m_objects[index] = GdiObject();
}

void Player::setMapMode(int mode)
{
    if (mode >= MM_TEXT && mode <= MM_ANISOTROPIC) {
        m_dc.mapMode = mode;
        updateTransform();
    }
}

void Player::setWindowOrg(QPointF p)
{
    m_dc.windowOrg = p;
    updateTransform();
}

void Player::setWindowExt(QSizeF s)
{
    setExtent(m_dc.windowExt, s);
}

void Player::setViewportOrg(QPointF p)
{
    m_dc.viewportOrg = p;
    updateTransform();
}

void Player::setViewportExt(QSizeF s)
{
    setExtent(m_dc.viewportExt, s);
}

void Player::setExtent(QSizeF& extent, QSizeF s)
{
    // A zero extent would make updateTransform divide by zero, so the old extent stays.
    if (s.width() == 0 || s.height() == 0)
        return;
    extent = s;
    updateTransform();
}

void Player::setWorldTransform(const QTransform& t)
{
    // A matrix that cannot be inverted is ignored and the previous one stays in force.
    if (!t.isInvertible())
        return;
    m_dc.world = t;
    updateTransform();
}

void Player::modifyWorldTransform(const QTransform& t, quint32 mode)
{
    switch (mode) {
    case MWT_IDENTITY:
        m_dc.world = QTransform();
        break;
    case MWT_LEFTMULTIPLY:
        // In Qt the left factor is applied first. With a world that doubles and a `t` that moves
        // by 10, x = 1 gives 22 here and 12 with MWT_RIGHTMULTIPLY.
        setWorldTransform(t * m_dc.world);
        break;
    case MWT_RIGHTMULTIPLY:
        setWorldTransform(m_dc.world * t);
        break;
    case MWT_SET:
        setWorldTransform(t);
        break;
    default:
        break;
    }
    updateTransform();
}

void Player::updateTransform()
{
    const DcState& s = m_dc;
    double sx = 1, sy = 1;
    double mmPerUnit = 0;
    switch (s.mapMode) {
    case MM_LOMETRIC:
        mmPerUnit = 0.1;
        break;
    case MM_HIMETRIC:
        mmPerUnit = 0.01;
        break;
    case MM_LOENGLISH:
        mmPerUnit = 0.254;
        break;
    case MM_HIENGLISH:
        mmPerUnit = 0.0254;
        break;
    case MM_TWIPS:
        mmPerUnit = 25.4 / 1440;
        break;
    default:
        break;
    }
    QPointF vOrg = s.viewportOrg;
    // Comes before the metric modes, so a WMF window is stretched over the output whatever its map
    // mode, and the viewport fields have no effect.
    if (m_dialect == Dialect::Wmf) {
        sx = m_wmfViewport.width() / s.windowExt.width();
        sy = m_wmfViewport.height() / s.windowExt.height();
        vOrg = QPointF();
    } else if (mmPerUnit > 0) {
        sx = m_pixelsPerMm.x() * mmPerUnit;
        // Negative because y grows upwards in the metric modes and downwards on the device.
        sy = -m_pixelsPerMm.y() * mmPerUnit;
    } else if (s.mapMode == MM_ISOTROPIC || s.mapMode == MM_ANISOTROPIC) {
        sx = s.viewportExt.width() / s.windowExt.width();
        sy = s.viewportExt.height() / s.windowExt.height();
    }
    if (s.mapMode == MM_ISOTROPIC) {
        // Both axes take the smaller scale and keep their own direction: 2 and -0.5 become 0.5 and
        // -0.5.
        const double m = std::min(std::abs(sx), std::abs(sy));
        sx = std::copysign(m, sx);
        sy = std::copysign(m, sy);
    }
    // Maps x to (x - window origin) * sx + viewport origin. With origins 100 and 10 and a scale of
    // 2, x = 150 lands at 110.
    const QTransform page(
        sx, 0, 0, sy, vOrg.x() - s.windowOrg.x() * sx, vOrg.y() - s.windowOrg.y() * sy);
    // Factors apply from left to right: world, page, then output. The world transform counts only
    // in EMF.
    m_transform = (m_dialect == Dialect::Emf ? s.world * page : page) * m_deviceToOutput;
}

void Player::saveDc()
{
    if (qsizetype(m_saved.size()) < maxSavedStates)
        m_saved.push_back(m_dc);
}

void Player::restoreDc(int which)
{
    const qsizetype count = qsizetype(m_saved.size());
    // Negative values count back from the latest save, positive ones from the first. With three
    // saved states, -1 restores the third and keeps two, while 1 restores the first and keeps
    // none. Zero gives -1 and is ignored.
    const qsizetype keep = which < 0 ? count + which : qsizetype(which) - 1;
    if (keep < 0 || keep >= count)
        return;
    m_dc = m_saved[std::size_t(keep)];
    m_saved.resize(std::size_t(keep));
    // The painter may still hold the clip of the state just left.
    m_clipDirty = true;
    updateTransform();
}

void Player::combineClip(const QPainterPath& region, int mode)
{
    std::optional<QPainterPath>& clip = m_dc.clip;
    const bool large = (clip && clip->elementCount() > maxCombinedElements)
        || region.elementCount() > maxCombinedElements;
    // Both sides shrink to their bounding rectangles, so the call below sees small paths and does
    // not come back here. A copy needs no path arithmetic and keeps its shape.
    if (large && mode != RGN_COPY) {
        if (clip)
            clip = rectPath(clip->boundingRect());
        combineClip(rectPath(region.boundingRect()), mode);
        return;
    }
    QRectF a, b;
    switch (mode) {
    case RGN_COPY:
        clip = region;
        break;
    case RGN_AND:
        // Two rectangles are intersected directly, without the costlier path operation.
        if (clip && simpleRect(*clip, &a) && simpleRect(region, &b))
            clip = rectPath(a.intersected(b));
        else
            clip = clip ? clip->intersected(region) : region;
        break;
    case RGN_OR:
        // Without a clip the whole plane is already visible, so a union changes nothing.
        if (clip)
            clip = clip->united(region);
        break;
    case RGN_XOR: {
        const QPainterPath base = clip ? *clip : everything();
        // What lies in either shape but not in both.
        clip = base.united(region).subtracted(base.intersected(region));
        break;
    }
    case RGN_DIFF:
        clip = (clip ? *clip : everything()).subtracted(region);
        break;
    default:
        return;
    }
    if (clip && clip->elementCount() > maxClipElements)
        clip = rectPath(clip->boundingRect());
    m_clipDirty = true;
}

void Player::intersectClipRect(const QRectF& logical)
{
    combineClip(m_transform.map(rectPath(logical.normalized())), RGN_AND);
}

void Player::excludeClipRect(const QRectF& logical)
{
    combineClip(m_transform.map(rectPath(logical.normalized())), RGN_DIFF);
}

void Player::setClipRegion(const QPainterPath* region, int mode)
{
    // A null region with RGN_COPY removes the clip; with other modes it does nothing.
    if (!region) {
        if (mode == RGN_COPY) {
            m_dc.clip.reset();
            m_clipDirty = true;
        }
        return;
    }
    combineClip(*region, mode);
}

void Player::offsetClip(QPointF logical)
{
    if (!m_dc.clip)
        return;
    // The difference of two mapped points leaves out the transform's shift: with a scale of 2 and
    // a shift of 30, an offset of 5 gives 40 - 30 = 10.
    const QPointF d = m_transform.map(logical) - m_transform.map(QPointF());
    m_dc.clip->translate(d);
    m_clipDirty = true;
}

void Player::applyClip()
{
    if (!m_clipDirty || !m_painter)
        return;
    m_clipDirty = false;
    // The clip is already in output coordinates, so a transform left on the painter would map it
    // twice. Callers have to set theirs afterwards.
    m_painter->resetTransform();
    if (m_dc.clip) {
        m_clipEmpty = m_dc.clip->isEmpty() || m_dc.clip->boundingRect().isEmpty();
        QRectF r;
        // The painter keeps its former clip here, so drawing has to be held back by m_clipEmpty.
        if (m_clipEmpty)
            return;
        if (simpleRect(*m_dc.clip, &r))
            m_painter->setClipRect(r);
        else
            m_painter->setClipPath(*m_dc.clip);
    } else {
        m_clipEmpty = false;
        m_painter->setClipping(false);
    }
}

} // namespace tk::metafile
