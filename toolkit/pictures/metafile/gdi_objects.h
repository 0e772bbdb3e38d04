#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QString>

namespace tk::metafile {

/// Pen styles and flags as stored in the records.
enum PenStyle : quint32 {
    PsSolid = 0,
    PsDash = 1,
    PsDot = 2,
    PsDashDot = 3,
    PsDashDotDot = 4,
    PsNull = 5,
    PsInsideFrame = 6,
    PsUserStyle = 7,
    PsAlternate = 8,
    PsStyleMask = 0x0F,
    PsEndCapMask = 0x0F00,
    PsEndCapSquare = 0x0100,
    PsEndCapFlat = 0x0200,
    PsJoinMask = 0xF000,
    PsJoinBevel = 0x1000,
    PsJoinMiter = 0x2000,
    PsGeometric = 0x10000,
};

enum BrushStyle : quint32 {
    BsSolid = 0,
    BsNull = 1,
    BsHatched = 2,
    BsPattern = 3,
    BsDibPattern = 5,
    BsDibPatternPt = 6,
};

struct Pen
{
    quint32 style = PsSolid;
    double width = 0; // logical units; 0 draws one device pixel
    QColor color = Qt::black;
    QList<qreal> dashes; // user style, in logical units
};

struct Brush
{
    quint32 style = BsSolid;
    QColor color = Qt::white;
    quint32 hatch = 0;
    QImage pattern; // pattern brushes, in device pixels
};

struct Font
{
    double height = 0; // logical units; negative gives the em height, positive the cell height
    double width = 0;
    int escapement = 0; // tenths of a degree
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    quint8 charset = 0;
    QString face;
};

enum class ObjectKind { None, Pen, Brush, Font, Palette, Region };

/// One slot of the object table.
struct GdiObject
{
    ObjectKind kind = ObjectKind::None;
    Pen pen;
    Brush brush;
    Font font;
    QList<QRgb> palette;
    QPainterPath region; // logical units (WMF regions)
};

} // namespace tk::metafile
