#pragma once

#include <QtGlobal>

namespace tk::metafile {

// The constants of the drawing interface that WMF and EMF records carry, named as the format
// documents name them.

/// Pen styles, end caps, joins and the pen type.
enum PenStyle : quint32 {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
    PS_USERSTYLE = 7,
    PS_ALTERNATE = 8,
    PS_STYLE_MASK = 0x0F,
    PS_ENDCAP_ROUND = 0x0000,
    PS_ENDCAP_SQUARE = 0x0100,
    PS_ENDCAP_FLAT = 0x0200,
    PS_ENDCAP_MASK = 0x0F00,
    PS_JOIN_ROUND = 0x0000,
    PS_JOIN_BEVEL = 0x1000,
    PS_JOIN_MITER = 0x2000,
    PS_JOIN_MASK = 0xF000,
    PS_COSMETIC = 0x00000,
    PS_GEOMETRIC = 0x10000,
};

enum BrushStyle : quint32 {
    BS_SOLID = 0,
    BS_NULL = 1,
    BS_HATCHED = 2,
    BS_PATTERN = 3,
    BS_INDEXED = 4,
    BS_DIBPATTERN = 5,
    BS_DIBPATTERNPT = 6,
};

enum HatchStyle : quint32 {
    HS_HORIZONTAL = 0,
    HS_VERTICAL = 1,
    HS_FDIAGONAL = 2,
    HS_BDIAGONAL = 3,
    HS_CROSS = 4,
    HS_DIAGCROSS = 5,
};

/// Stock objects, selected by these indices in EMF.
enum StockObject : quint32 {
    WHITE_BRUSH = 0x80000000,
    LTGRAY_BRUSH = 0x80000001,
    GRAY_BRUSH = 0x80000002,
    DKGRAY_BRUSH = 0x80000003,
    BLACK_BRUSH = 0x80000004,
    NULL_BRUSH = 0x80000005,
    WHITE_PEN = 0x80000006,
    BLACK_PEN = 0x80000007,
    NULL_PEN = 0x80000008,
    OEM_FIXED_FONT = 0x8000000A,
    ANSI_FIXED_FONT = 0x8000000B,
    ANSI_VAR_FONT = 0x8000000C,
    SYSTEM_FONT = 0x8000000D,
    DEVICE_DEFAULT_FONT = 0x8000000E,
    DEFAULT_PALETTE = 0x8000000F,
    SYSTEM_FIXED_FONT = 0x80000010,
    DEFAULT_GUI_FONT = 0x80000011,
    DC_BRUSH = 0x80000012,
    DC_PEN = 0x80000013,
};

/// The bit that marks an object index as a stock object.
constexpr quint32 STOCK_OBJECT = 0x80000000;

enum MapMode : int {
    MM_TEXT = 1,
    MM_LOMETRIC = 2,
    MM_HIMETRIC = 3,
    MM_LOENGLISH = 4,
    MM_HIENGLISH = 5,
    MM_TWIPS = 6,
    MM_ISOTROPIC = 7,
    MM_ANISOTROPIC = 8,
};

enum RegionMode : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };

/// Background modes.
enum MixMode : int { TRANSPARENT = 1, OPAQUE = 2 };

enum PolyFillMode : int { ALTERNATE = 1, WINDING = 2 };

/// Binary raster operations (the mix of the pen with the picture).
enum BinaryRasterOperation : int {
    R2_BLACK = 1,
    R2_NOTMERGEPEN = 2,
    R2_MASKNOTPEN = 3,
    R2_NOTCOPYPEN = 4,
    R2_MASKPENNOT = 5,
    R2_NOT = 6,
    R2_XORPEN = 7,
    R2_NOTMASKPEN = 8,
    R2_MASKPEN = 9,
    R2_NOTXORPEN = 10,
    R2_NOP = 11,
    R2_MERGENOTPEN = 12,
    R2_COPYPEN = 13,
    R2_MERGEPENNOT = 14,
    R2_MERGEPEN = 15,
    R2_WHITE = 16,
};

/// Ternary raster operations: the operation index in the third byte, its code in the lower two.
enum TernaryRasterOperation : quint32 {
    SRCCOPY = 0x00CC0020,
    DSTCOPY = 0x00AA0029, // named "D" in the format documents: the picture stays as it is
};

/// The operation index of a ternary raster operation.
constexpr quint32 ropIndex(quint32 rop)
{
    return (rop >> 16) & 0xFF;
}

enum ExtTextOutOptions : quint32 {
    ETO_OPAQUE = 0x0002,
    ETO_CLIPPED = 0x0004,
    ETO_GLYPH_INDEX = 0x0010,
    ETO_NO_RECT = 0x0100,
    ETO_SMALL_CHARS = 0x0200,
    ETO_PDY = 0x2000,
};

enum TextAlignment : quint32 {
    TA_UPDATECP = 0x0001,
    TA_RIGHT = 0x0002,
    TA_CENTER = 0x0006,
    TA_BOTTOM = 0x0008,
    TA_BASELINE = 0x0018,
};

enum ModifyWorldTransformMode : quint32 {
    MWT_IDENTITY = 1,
    MWT_LEFTMULTIPLY = 2,
    MWT_RIGHTMULTIPLY = 3,
    MWT_SET = 4,
};

enum GraphicsMode : quint32 { GM_COMPATIBLE = 1, GM_ADVANCED = 2 };

enum ArcDirection : quint32 { AD_COUNTERCLOCKWISE = 1, AD_CLOCKWISE = 2 };

/// How a bitmap's colour table gives its colours.
enum DibColorUsage : quint32 { DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1 };

/// Bitmap compressions.
enum Compression : quint32 {
    BI_RGB = 0,
    BI_RLE8 = 1,
    BI_RLE4 = 2,
    BI_BITFIELDS = 3,
    BI_JPEG = 4,
    BI_PNG = 5,
};

/// The sizes of the bitmap headers, which tell them apart: the core header of 16-bit fields, the
/// info header, and the info headers with colour masks (red, green, blue; then alpha as well).
enum BitmapHeaderSize : quint32 {
    BITMAPCOREHEADER_SIZE = 12,
    BITMAPINFOHEADER_SIZE = 40,
    BITMAPV2INFOHEADER_SIZE = 52,
    BITMAPV3INFOHEADER_SIZE = 56,
};

/// The escapes of run-length compressed bitmaps, after a zero count.
enum RleEscape : quint8 { RleEndOfLine = 0, RleEndOfBitmap = 1, RleDelta = 2 };

enum GradientFill : quint32 {
    GRADIENT_FILL_RECT_H = 0,
    GRADIENT_FILL_RECT_V = 1,
    GRADIENT_FILL_TRIANGLE = 2,
};

/// The kinds of the points of a poly-draw record.
enum PointType : quint8 {
    PT_CLOSEFIGURE = 0x01,
    PT_LINETO = 0x02,
    PT_BEZIERTO = 0x04,
    PT_MOVETO = 0x06,
};

/// The alpha format of a blend function: the bitmap has alpha of its own.
constexpr quint32 AC_SRC_ALPHA = 0x01;

/// The escape that carries comments in WMF.
constexpr quint16 MFCOMMENT = 0x000F;

/// WMF types and versions.
enum MetafileType : quint16 { MEMORYMETAFILE = 1, DISKMETAFILE = 2 };
enum MetafileVersion : quint16 { METAVERSION100 = 0x0100, METAVERSION300 = 0x0300 };

enum CharacterSet : quint8 {
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    SYMBOL_CHARSET = 2,
    MAC_CHARSET = 77,
    SHIFTJIS_CHARSET = 128,
    HANGUL_CHARSET = 129,
    JOHAB_CHARSET = 130,
    GB2312_CHARSET = 134,
    CHINESEBIG5_CHARSET = 136,
    GREEK_CHARSET = 161,
    TURKISH_CHARSET = 162,
    VIETNAMESE_CHARSET = 163,
    HEBREW_CHARSET = 177,
    ARABIC_CHARSET = 178,
    BALTIC_CHARSET = 186,
    RUSSIAN_CHARSET = 204,
    THAI_CHARSET = 222,
    EASTEUROPE_CHARSET = 238,
    OEM_CHARSET = 255,
};

} // namespace tk::metafile
