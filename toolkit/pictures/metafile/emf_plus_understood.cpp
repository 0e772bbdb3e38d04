#include "toolkit/pictures/metafile/emf_plus.h"

namespace tk::metafile {

namespace {

/// Whether the player draws a record of `type` as its producer meant, or may pass over it (the
/// rendering hints) without changing what is drawn.
bool understoodRecord(EmfPlusRecord type)
{
    using enum EmfPlusRecord;
    switch (type) {
    case EmfPlusHeader:
    case EmfPlusEndOfFile:
    case EmfPlusComment:
    case EmfPlusGetDC:
    case EmfPlusObject:
    case EmfPlusClear:
    case EmfPlusFillRects:
    case EmfPlusDrawRects:
    case EmfPlusFillPolygon:
    case EmfPlusDrawLines:
    case EmfPlusFillEllipse:
    case EmfPlusDrawEllipse:
    case EmfPlusFillPie:
    case EmfPlusDrawPie:
    case EmfPlusDrawArc:
    case EmfPlusFillRegion:
    case EmfPlusFillPath:
    case EmfPlusDrawPath:
    case EmfPlusFillClosedCurve:
    case EmfPlusDrawClosedCurve:
    case EmfPlusDrawCurve:
    case EmfPlusDrawBeziers:
    case EmfPlusDrawImage:
    case EmfPlusDrawImagePoints:
    case EmfPlusDrawString:
    case EmfPlusSetRenderingOrigin:
    case EmfPlusSetAntiAliasMode:
    case EmfPlusSetTextRenderingHint:
    case EmfPlusSetTextContrast:
    case EmfPlusSetInterpolationMode:
    case EmfPlusSetPixelOffsetMode:
    case EmfPlusSetCompositingQuality:
    case EmfPlusSave:
    case EmfPlusRestore:
    case EmfPlusBeginContainer:
    case EmfPlusBeginContainerNoParams:
    case EmfPlusEndContainer:
    case EmfPlusSetWorldTransform:
    case EmfPlusResetWorldTransform:
    case EmfPlusMultiplyWorldTransform:
    case EmfPlusTranslateWorldTransform:
    case EmfPlusScaleWorldTransform:
    case EmfPlusRotateWorldTransform:
    case EmfPlusSetPageTransform:
    case EmfPlusResetClip:
    case EmfPlusSetClipRect:
    case EmfPlusSetClipPath:
    case EmfPlusSetClipRegion:
    case EmfPlusOffsetClip:
    case EmfPlusDrawDriverString:
        return true;
    default:
        return false;
    }
}

/// Whether the player draws a brush as it is: a colour, a hatch, or a gradient between two
/// colours; not textures, path gradients, or gradients of more colours or blends.
bool understoodBrush(ByteReader& r)
{
    r.u32(); // version
    const quint32 type = r.u32(), flags = r.u32();
    if (!r.ok() || type == BrushTypeSolidColor || type == BrushTypeHatchFill)
        return true;
    return type == BrushTypeLinearGradient
        && !(flags & (BrushDataPresetColors | BrushDataBlendFactorsH | BrushDataBlendFactorsV));
}

/// Whether the player draws a pen as it is: flat caps, mitred joins and the standard dash
/// styles, the only ones it draws.
bool understoodPen(ByteReader& r)
{
    r.skip(8); // version and type
    const quint32 flags = r.u32();
    r.skip(8); // unit and width
    constexpr quint32 unsupported = PenDataDashedLine | PenDataNonCenter | PenDataCompoundLine
        | PenDataCustomStartCap | PenDataCustomEndCap;
    if (flags & unsupported)
        return false;
    if (flags & PenDataTransform)
        r.skip(24);
    for (const quint32 flag : { PenDataStartCap, PenDataEndCap, PenDataJoin }) {
        if ((flags & flag) && r.i32() != 0) // flat caps, mitred joins
            return false;
    }
    if (flags & PenDataMiterLimit)
        r.skip(4);
    const qint32 style = (flags & PenDataLineStyle) ? r.i32() : 0;
    return !r.ok() || (style >= 0 && style <= 4);
}

/// Whether the player reads an object record and draws with the object as it is. `r` holds
/// the record's data.
bool understoodObject(quint16 flags, ByteReader r)
{
    const auto type = ObjectType((flags >> 8) & 0x7F);
    if (type < ObjectTypeBrush || type > ObjectTypeFont)
        return false;
    if (flags & FlagS)
        r.u32(); // the size of the whole object, which continues in the records after
    if (type == ObjectTypeBrush)
        return understoodBrush(r);
    if (type == ObjectTypePen)
        return understoodPen(r);
    return true;
}

} // namespace

bool EmfPlus::understands(ByteReader data)
{
    while (data.has(12)) {
        const auto type = EmfPlusRecord(data.u16());
        const quint16 flags = data.u16();
        const quint32 size = data.u32(), dataSize = data.u32();
        if (size < 12 || dataSize > size - 12 || !data.has(qsizetype(size) - 12))
            return true;
        ByteReader r = data.sub(qsizetype(size) - 12);
        if (!understoodRecord(type)
            || (type == EmfPlusRecord::EmfPlusObject
                && !understoodObject(flags, r.span(0, dataSize))))
            return false;
    }
    return true;
}

} // namespace tk::metafile
