/*
 * Walks the records of an EMF+ comment, keeps the graphics state they set and brackets the drawing
 * done with it. play() cuts out a record, and record() hands it first to stateRecord() and then to
 * drawRecord(); both work on the world matrix, page unit, clip and object table kept in the class.
 * Shapes stay in world coordinates until begin() installs toOutput(), whereas the clip is mapped
 * when it is set and kept in output coordinates. Each begin() that returns true needs one end().
 */
#include "toolkit/pictures/metafile/emf_plus.h"

#include "toolkit/pictures/metafile/metafile_internal.h"
#include "toolkit/pictures/metafile/record_fields.h"
#include "toolkit/pictures/metafile/text_codec.h"

#include <cmath>

namespace tk::metafile {

namespace {

/// A world matrix; the identity when it is not finite or cannot be inverted.
QTransform readMatrix(ByteReader& r)
{
    const QTransform t = readXform(r);
    return t.isInvertible() ? t : QTransform();
}

/// The combine mode of a clipping record, in the second byte of its flags.
int clipCombineMode(quint16 flags)
{
    return (flags >> 8) & 0xF;
}

// Qt applies the left factor of a product first: with the flag set `t` acts on the result of the
// world matrix, without it on the incoming points.
void apply(QTransform& world, const QTransform& t, quint16 flags)
{
    world = (flags & FlagA) ? world * t : t * world;
}

} // namespace

bool EmfPlus::play(ByteReader data)
{
    while (data.has(12)) {
        const auto type = EmfPlusRecord(data.u16());
        const quint16 flags = data.u16();
        const quint32 size = data.u32(), dataSize = data.u32();
        // The size counts the 12 header bytes just read, so it is compared with 12 first;
        // otherwise the unsigned subtraction would wrap round. A record of size 20 can hold up to
        // 8 bytes of data, and sub() steps over whatever the data leaves unused.
        if (size < 12 || dataSize > size - 12 || !data.has(qsizetype(size) - 12))
            return false;
        ByteReader r = data.sub(qsizetype(size) - 12);
        if (!m_player.spend(1) || !record(type, flags, r.span(0, dataSize)))
            return false;
    }
    return true;
}

bool EmfPlus::record(EmfPlusRecord type, quint16 flags, ByteReader r)
{
    // Set anew by each record, so a GetDC block lasts until the next EMF+ record, even when that
    // comes in a later play() call.
    m_getDc = type == EmfPlusRecord::EmfPlusGetDC;
    switch (type) {
    case EmfPlusRecord::EmfPlusHeader:
        r.u32();
        r.u32();
        // Held at 1 or more because saveState() and drawString() divide by factors derived from
        // it.
        m_dpi = std::clamp<double>(r.u32(), 1, 10000);
        return true;
    case EmfPlusRecord::EmfPlusEndOfFile:
        return false;
    case EmfPlusRecord::EmfPlusObject:
        object(flags, r);
        return true;
    default:
        break;
    }
    // State records pass through drawRecord() too, whose switches return true for types they do
    // not handle, so an unknown record does not end playback.
    return stateRecord(type, flags, r) && drawRecord(type, flags, r);
}

double EmfPlus::unitToDevice(quint32 unit) const
{
    switch (unit) {
    case UnitTypePoint:
        return m_dpi / 72;
    case UnitTypeInch:
        return m_dpi;
    case UnitTypeDocument:
        return m_dpi / 300;
    case UnitTypeMillimeter:
        return m_dpi / 25.4;
    default:
        return 1;
    }
}

QTransform EmfPlus::toOutput() const
{
    // The length of one page unit in device units: inches at 96 dpi with a page scale of 0.5 give
    // 48.
    const double s = unitToDevice(m_pageUnit) * m_pageScale;
    return m_world * QTransform::fromScale(s, s) * m_player.deviceToOutput();
}

bool EmfPlus::stateRecord(EmfPlusRecord type, quint16 flags, ByteReader& r)
{
    switch (type) {
    case EmfPlusRecord::EmfPlusSetWorldTransform:
        m_world = readMatrix(r);
        break;
    case EmfPlusRecord::EmfPlusResetWorldTransform:
        m_world = QTransform();
        break;
    case EmfPlusRecord::EmfPlusMultiplyWorldTransform:
        apply(m_world, readMatrix(r), flags);
        break;
    case EmfPlusRecord::EmfPlusTranslateWorldTransform: {
        const float dx = r.f32(), dy = r.f32();
        // One test covers both values, since a NaN or an infinity in either makes the sum
        // non-finite.
        if (std::isfinite(dx + dy))
            apply(m_world, QTransform::fromTranslate(dx, dy), flags);
        break;
    }
    case EmfPlusRecord::EmfPlusScaleWorldTransform: {
        const float sx = r.f32(), sy = r.f32();
        // A zero factor would leave a world matrix that cannot be inverted, so such a record
        // changes nothing.
        if (std::isfinite(sx + sy) && sx != 0 && sy != 0)
            apply(m_world, QTransform::fromScale(sx, sy), flags);
        break;
    }
    case EmfPlusRecord::EmfPlusRotateWorldTransform: {
        const float a = r.f32();
        if (std::isfinite(a))
            apply(m_world, QTransform().rotate(a), flags);
        break;
    }
    case EmfPlusRecord::EmfPlusSetPageTransform: {
        m_pageUnit = flagsLowByte(flags);
        const float s = r.f32();
        m_pageScale = std::isfinite(s) && s > 0 ? s : 1;
        break;
    }
    default:
        return containerRecord(type, flags, r);
    }
    return true;
}

bool EmfPlus::containerRecord(EmfPlusRecord type, quint16 flags, ByteReader& r)
{
    switch (type) {
    case EmfPlusRecord::EmfPlusSave:
    case EmfPlusRecord::EmfPlusBeginContainer:
    case EmfPlusRecord::EmfPlusBeginContainerNoParams:
        saveState(type == EmfPlusRecord::EmfPlusBeginContainer, flags, r);
        break;
    case EmfPlusRecord::EmfPlusRestore:
    case EmfPlusRecord::EmfPlusEndContainer:
        restoreState(r.u32());
        break;
    case EmfPlusRecord::EmfPlusResetClip:
        m_clip.reset();
        break;
    case EmfPlusRecord::EmfPlusSetClipRect: {
        QPainterPath p;
        p.addRect(readPlusRect(r, false));
        setClip(toOutput().map(p), clipCombineMode(flags));
        break;
    }
    case EmfPlusRecord::EmfPlusSetClipPath:
    case EmfPlusRecord::EmfPlusSetClipRegion: {
        const PlusObject* o = objectAt(flagsLowByte(flags),
            type == EmfPlusRecord::EmfPlusSetClipPath ? ObjectTypePath : ObjectTypeRegion);
        if (o)
            setClip(toOutput().map(o->path), clipCombineMode(flags));
        break;
    }
    case EmfPlusRecord::EmfPlusOffsetClip: {
        const float dx = r.f32(), dy = r.f32();
        // Subtracting the mapped origin removes the translation and leaves the offset alone: under
        // a plain scale of 2, an offset of 5 moves the clip by 10.
        if (m_clip && std::isfinite(dx + dy))
            m_clip->translate(toOutput().map(QPointF(dx, dy)) - toOutput().map(QPointF()));
        break;
    }
    default:
        return true;
    }
    return true;
}

void EmfPlus::saveState(bool mapped, quint16 flags, ByteReader& r)
{
    // Copied before the container changes the world matrix, so that restoring brings back the
    // outer one.
    State s { m_world, m_clip };
    if (mapped) {
        const QRectF dest = readPlusRect(r, false), src = readPlusRect(r, false);
        if (src.width() != 0 && src.height() != 0) {
            // Converts container units to page units: inches at 96 dpi on a pixel page of scale 1
            // give 96. With equal units, a source of 100 by 50 at the origin and a destination of
            // 200 by 100 at (10, 10) take (50, 25) to (110, 60).
            const double u
                = unitToDevice(flagsLowByte(flags)) / unitToDevice(m_pageUnit) / m_pageScale;
            m_world = QTransform::fromTranslate(-src.left(), -src.top())
                * QTransform::fromScale(
                    dest.width() / src.width() * u, dest.height() / src.height() * u)
                * QTransform::fromTranslate(dest.left() * u, dest.top() * u) * m_world;
        }
    }
    // The id follows the two rectangles when there are any, so it can be read only after them.
    const quint32 id = r.u32();
    if (m_saved.size() < 4096)
        m_saved.insert(id, s);
}

void EmfPlus::restoreState(quint32 id)
{
    // An id that was not saved leaves the state as it is; a found one is used up.
    const auto it = m_saved.constFind(id);
    if (it != m_saved.constEnd()) {
        m_world = it->world;
        m_clip = it->clip;
        m_saved.erase(it);
    }
}

void EmfPlus::setClip(const QPainterPath& path, int mode)
{
    if (mode == CombineModeReplace) {
        m_clip = path;
        return;
    }
    // With no clip set nothing is limited, so the whole plane stands in for it and excluding a
    // path leaves everything around that path. An unknown mode keeps the old clip.
    QPainterPath all;
    all.addRect(wholePlane);
    if (const auto combined = combinePlusPaths(m_clip ? *m_clip : all, path, quint32(mode)))
        m_clip = *combined;
}

const PlusObject* EmfPlus::objectAt(quint32 id, ObjectType type) const
{
    return id < m_objects.size() && m_objects[id].type == type ? &m_objects[id] : nullptr;
}

QBrush EmfPlus::brushFor(quint32 value, bool isColor) const
{
    if (isColor)
        return QBrush(plusColor(value));
    const PlusObject* o = objectAt(value, ObjectTypeBrush);
    return o ? o->brush : QBrush(Qt::NoBrush);
}

bool EmfPlus::begin()
{
    QPainter* p = m_player.painter();
    if (!p)
        return false;
    p->save();
    p->resetTransform();
    // The clip must be set while the transform is reset, because Qt reads it in the coordinates
    // then in force. Intersecting keeps any clip the painter already has.
    if (m_clip)
        p->setClipPath(*m_clip, Qt::IntersectClip);
    p->setTransform(toOutput());
    p->setRenderHint(QPainter::Antialiasing, true);
    return true;
}

void EmfPlus::end()
{
    m_player.painter()->restore();
}

void EmfPlus::fill(const QPainterPath& path, const QBrush& brush)
{
    // begin() comes last in the condition, so none of the early returns leaves a saved painter
    // state behind.
    if (brush.style() == Qt::NoBrush || !m_player.spend(path.elementCount()) || !begin())
        return;
    QPainter* p = m_player.painter();
    p->setPen(Qt::NoPen);
    p->setBrush(brush);
    m_player.drawPathWithin(path);
    end();
}

void EmfPlus::stroke(const QPainterPath& path, quint8 penId)
{
    const PlusObject* o = objectAt(penId, ObjectTypePen);
    if (!o || !m_player.spend(path.elementCount()) || !begin())
        return;
    QPen pen = o->pen;
    const QTransform t = toOutput();
    // A pen that would come out thinner than one output unit is drawn one unit wide whatever the
    // transform: width 0.5 at a scale of 1.5 gives 0.75 and takes this branch.
    if (o->penWidth * axisScale(t) < 1) {
        pen.setWidthF(1);
        pen.setCosmetic(true);
    } else {
        pen.setWidthF(o->penWidth);
    }
    QPainter* p = m_player.painter();
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    m_player.drawPathWithin(path);
    end();
}

} // namespace tk::metafile
