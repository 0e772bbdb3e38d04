#pragma once

#include <QtGlobal>

namespace tk::metafile {

// The enumerations and flags of EMF+ records and objects, named as the format document names them.

enum ObjectType : int {
    ObjectTypeInvalid = 0,
    ObjectTypeBrush = 1,
    ObjectTypePen = 2,
    ObjectTypePath = 3,
    ObjectTypeRegion = 4,
    ObjectTypeImage = 5,
    ObjectTypeFont = 6,
};

enum BrushType : quint32 {
    BrushTypeSolidColor = 0,
    BrushTypeHatchFill = 1,
    BrushTypeTextureFill = 2,
    BrushTypePathGradient = 3,
    BrushTypeLinearGradient = 4,
};

enum BrushDataFlags : quint32 {
    BrushDataPath = 0x01,
    BrushDataTransform = 0x02,
    BrushDataPresetColors = 0x04,
    BrushDataBlendFactorsH = 0x08,
    BrushDataBlendFactorsV = 0x10,
    BrushDataFocusScales = 0x40,
};

enum PenDataFlags : quint32 {
    PenDataTransform = 0x0001,
    PenDataStartCap = 0x0002,
    PenDataEndCap = 0x0004,
    PenDataJoin = 0x0008,
    PenDataMiterLimit = 0x0010,
    PenDataLineStyle = 0x0020,
    PenDataDashedLineCap = 0x0040,
    PenDataDashedLineOffset = 0x0080,
    PenDataDashedLine = 0x0100,
    PenDataNonCenter = 0x0200,
    PenDataCompoundLine = 0x0400,
    PenDataCustomStartCap = 0x0800,
    PenDataCustomEndCap = 0x1000,
};

enum UnitType : quint32 {
    UnitTypeWorld = 0,
    UnitTypeDisplay = 1,
    UnitTypePixel = 2,
    UnitTypePoint = 3,
    UnitTypeInch = 4,
    UnitTypeDocument = 5,
    UnitTypeMillimeter = 6,
};

enum CombineMode : quint32 {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXOR = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};

/// The nodes of a region: the combining ones carry the values of the combine modes.
enum RegionNodeDataType : quint32 {
    RegionNodeDataTypeAnd = 1,
    RegionNodeDataTypeOr = 2,
    RegionNodeDataTypeXor = 3,
    RegionNodeDataTypeExclude = 4,
    RegionNodeDataTypeComplement = 5,
    RegionNodeDataTypeRect = 0x10000000,
    RegionNodeDataTypePath = 0x10000001,
    RegionNodeDataTypeEmpty = 0x10000002,
    RegionNodeDataTypeInfinite = 0x10000003,
};

enum ImageDataType : quint32 { ImageDataTypeBitmap = 1, ImageDataTypeMetafile = 2 };

enum BitmapDataType : quint32 { BitmapDataTypePixel = 0, BitmapDataTypeCompressed = 1 };

enum PixelFormat : quint32 {
    PixelFormat24bppRGB = 0x00021808,
    PixelFormat32bppRGB = 0x00022009,
    PixelFormat32bppARGB = 0x0026200A,
    PixelFormat32bppPARGB = 0x000E200B,
};

/// The kinds of the points of a path, in the low three bits of a point's type byte.
enum PathPointType : quint8 {
    PathPointTypeStart = 0,
    PathPointTypeLine = 1,
    PathPointTypeBezier = 3,
    PathPointTypeMask = 0x07,
};
/// The flag of a path point that closes its figure.
constexpr quint8 PathPointTypeCloseSubpath = 0x80;

// Path point flags of a path object: compressed and relative coordinates.
constexpr quint32 PathPointCompressed = 0x4000;
constexpr quint32 PathPointRelative = 0x1000;

enum FontStyle : qint32 {
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

enum DriverStringOptions : quint32 { DriverStringOptionsCmapLookup = 1 };

// The flag bits that records keep in their flags field.
/// The brush is a colour, not an object (fills); the object goes on (object records).
constexpr quint16 FlagS = 0x8000;
/// Points and rectangles are 16-bit integers.
constexpr quint16 FlagC = 0x4000;
/// Transforms multiply after the world transform; lines close their figure; polygons fill by
/// winding.
constexpr quint16 FlagA = 0x2000;
/// Points are relative to the one before.
constexpr quint16 FlagP = 0x0800;

/// The flag of an EMF+ header that marks a dual picture, with EMF records as well.
constexpr quint16 EmfPlusDualFlag = 0x0001;

/// The low byte of the flags: an object id (drawing records) or a unit (page and containers).
constexpr quint8 flagsLowByte(quint16 flags)
{
    return quint8(flags & 0xFF);
}

} // namespace tk::metafile
