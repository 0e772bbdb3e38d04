#pragma once

#include "toolkit/pictures/metafile/gdi_constants.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QString>

namespace tk::metafile {

struct Pen
{
    quint32 style = PS_SOLID;
    double width = 0; // logical units; 0 draws one device pixel
    QColor color = Qt::black;
    QList<qreal> dashes; // user style, in logical units
};

struct Brush
{
    quint32 style = BS_SOLID;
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
