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

void apply(QTransform& world, const QTransform& t, quint16 flags)
{
    world = (flags & 0x2000) ? world * t : t * world;
}

} // namespace

bool EmfPlus::play(ByteReader data)
{
    while (data.has(12)) {
        const quint16 type = data.u16(), flags = data.u16();
        const quint32 size = data.u32(), dataSize = data.u32();
        if (size < 12 || dataSize > size - 12 || !data.has(qsizetype(size) - 12))
            return false;
        ByteReader r = data.sub(qsizetype(size) - 12);
        if (!m_player.spend(1) || !record(type, flags, r.span(0, dataSize)))
            return false;
    }
    return true;
}

bool EmfPlus::record(quint16 type, quint16 flags, ByteReader r)
{
    m_getDc = type == 0x4004;
    switch (type) {
    case 0x4001:
        r.u32();
        r.u32();
        m_dpi = std::clamp<double>(r.u32(), 1, 10000);
        return true;
    case 0x4002:
        return false;
    case 0x4008:
        object(flags, r);
        return true;
    default:
        break;
    }
    return stateRecord(type, flags, r) && drawRecord(type, flags, r);
}

double EmfPlus::unitToDevice(quint32 unit) const
{
    switch (unit) {
    case 3:
        return m_dpi / 72;
    case 4:
        return m_dpi;
    case 5:
        return m_dpi / 300;
    case 6:
        return m_dpi / 25.4;
    default:
        return 1;
    }
}

QTransform EmfPlus::toOutput() const
{
    const double s = unitToDevice(m_pageUnit) * m_pageScale;
    return m_world * QTransform::fromScale(s, s) * m_player.deviceToOutput();
}

bool EmfPlus::stateRecord(quint16 type, quint16 flags, ByteReader& r)
{
    switch (type) {
    case 0x402A:
        m_world = readMatrix(r);
        break;
    case 0x402B:
        m_world = QTransform();
        break;
    case 0x402C:
        apply(m_world, readMatrix(r), flags);
        break;
    case 0x402D: {
        const float dx = r.f32(), dy = r.f32();
        if (std::isfinite(dx + dy))
            apply(m_world, QTransform::fromTranslate(dx, dy), flags);
        break;
    }
    case 0x402E: {
        const float sx = r.f32(), sy = r.f32();
        if (std::isfinite(sx + sy) && sx != 0 && sy != 0)
            apply(m_world, QTransform::fromScale(sx, sy), flags);
        break;
    }
    case 0x402F: {
        const float a = r.f32();
        if (std::isfinite(a))
            apply(m_world, QTransform().rotate(a), flags);
        break;
    }
    case 0x4030: {
        m_pageUnit = flags & 0xFF;
        const float s = r.f32();
        m_pageScale = std::isfinite(s) && s > 0 ? s : 1;
        break;
    }
    default:
        return containerRecord(type, flags, r);
    }
    return true;
}

bool EmfPlus::containerRecord(quint16 type, quint16 flags, ByteReader& r)
{
    switch (type) {
    case 0x4025:
    case 0x4027:
    case 0x4028:
        saveState(type == 0x4027, flags, r);
        break;
    case 0x4026:
    case 0x4029:
        restoreState(r.u32());
        break;
    case 0x4031:
        m_clip.reset();
        break;
    case 0x4032: {
        QPainterPath p;
        p.addRect(readPlusRect(r, false));
        setClip(toOutput().map(p), (flags >> 8) & 0xF);
        break;
    }
    case 0x4033:
    case 0x4034: {
        const PlusObject* o = objectAt(flags & 0xFF, type == 0x4033 ? 3 : 4);
        if (o)
            setClip(toOutput().map(o->path), (flags >> 8) & 0xF);
        break;
    }
    case 0x4035: {
        const float dx = r.f32(), dy = r.f32();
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
    State s { m_world, m_clip };
    if (mapped) {
        const QRectF dest = readPlusRect(r, false), src = readPlusRect(r, false);
        if (src.width() != 0 && src.height() != 0) {
            const double u = unitToDevice(flags & 0xFF) / unitToDevice(m_pageUnit) / m_pageScale;
            m_world = QTransform::fromTranslate(-src.left(), -src.top())
                * QTransform::fromScale(
                    dest.width() / src.width() * u, dest.height() / src.height() * u)
                * QTransform::fromTranslate(dest.left() * u, dest.top() * u) * m_world;
        }
    }
    const quint32 id = r.u32();
    if (m_saved.size() < 4096)
        m_saved.insert(id, s);
}

void EmfPlus::restoreState(quint32 id)
{
    const auto it = m_saved.constFind(id);
    if (it != m_saved.constEnd()) {
        m_world = it->world;
        m_clip = it->clip;
        m_saved.erase(it);
    }
}

void EmfPlus::setClip(const QPainterPath& path, int mode)
{
    if (mode == 0) {
        m_clip = path;
        return;
    }
    QPainterPath all;
    all.addRect(wholePlane);
    if (const auto combined = combinePlusPaths(m_clip ? *m_clip : all, path, quint32(mode)))
        m_clip = *combined;
}

const PlusObject* EmfPlus::objectAt(quint32 id, int type) const
{
    return id < m_objects.size() && m_objects[id].type == type ? &m_objects[id] : nullptr;
}

QBrush EmfPlus::brushFor(quint32 value, bool isColor) const
{
    if (isColor)
        return QBrush(plusColor(value));
    const PlusObject* o = objectAt(value, 1);
    return o ? o->brush : QBrush(Qt::NoBrush);
}

bool EmfPlus::begin()
{
    QPainter* p = m_player.painter();
    if (!p)
        return false;
    p->save();
    p->resetTransform();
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
    if (brush.style() == Qt::NoBrush || !m_player.spend(path.elementCount()) || !begin())
        return;
    m_player.painter()->fillPath(path, brush);
    end();
}

void EmfPlus::stroke(const QPainterPath& path, quint8 penId)
{
    const PlusObject* o = objectAt(penId, 2);
    if (!o || !m_player.spend(path.elementCount()) || !begin())
        return;
    QPen pen = o->pen;
    const QTransform t = toOutput();
    if (o->penWidth * axisScale(t) < 1) {
        pen.setWidthF(1);
        pen.setCosmetic(true);
    } else {
        pen.setWidthF(o->penWidth);
    }
    m_player.painter()->strokePath(path, pen);
    end();
}

} // namespace tk::metafile
