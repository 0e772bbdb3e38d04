#pragma once

#include "toolkit/pictures/metafile/byte_reader.h"
#include "toolkit/pictures/metafile/compressed_bitmap.h"
#include "toolkit/pictures/metafile/emf_plus_constants.h"
#include "toolkit/pictures/metafile/player.h"
#include "toolkit/pictures/metafile/record_types.h"

#include <QBrush>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPen>

#include <array>
#include <memory>

namespace tk::metafile {

/// One object of the EMF+ object table.
struct PlusObject
{
    ObjectType type = ObjectTypeInvalid;
    QBrush brush;
    QPen pen;
    double penWidth = 0;
    QPainterPath path;
    QImage image;
    std::shared_ptr<CompressedBitmap> compressed;
    QByteArray metafile;
    double emSize = 0;
    quint32 sizeUnit = 0;
    QFont font;
};

/// Plays the EMF+ records of pictures that have no EMF drawing of their own, or that have one
/// but whose EMF+ records the player draws in full.
class EmfPlus
{
public:
    EmfPlus(Player& player, int depth)
        : m_player(player)
        , m_depth(depth)
    {
    }

    /// Plays the EMF+ records of one comment; false ends playback.
    bool play(ByteReader data);
    /// Whether the player draws every EMF+ record of one comment as its producer meant.
    static bool understands(ByteReader data);
    /// Inside a GetDC block the EMF records draw.
    bool emfAllowed() const { return m_getDc; }

private:
    struct State
    {
        QTransform world;
        std::optional<QPainterPath> clip;
    };

    bool record(EmfPlusRecord type, quint16 flags, ByteReader r);
    bool drawRecord(EmfPlusRecord type, quint16 flags, ByteReader& r);
    bool shapeRecord(EmfPlusRecord type, quint16 flags, ByteReader& r);
    bool areaRecord(EmfPlusRecord type, quint16 flags, ByteReader& r);
    bool stateRecord(EmfPlusRecord type, quint16 flags, ByteReader& r);
    bool containerRecord(EmfPlusRecord type, quint16 flags, ByteReader& r);
    /// Saves the state under the id the record gives; a container that maps a source
    /// rectangle onto a destination (`mapped`) also begins its own world transform.
    void saveState(bool mapped, quint16 flags, ByteReader& r);
    void restoreState(quint32 id);
    void object(quint16 flags, ByteReader r);
    void parseObject(ObjectType type, quint8 id, ByteReader r);
    QTransform toOutput() const;
    double unitToDevice(quint32 unit) const;
    QBrush brushFor(quint32 value, bool isColor) const;
    const PlusObject* objectAt(quint32 id, ObjectType type) const;
    void fill(const QPainterPath& path, const QBrush& brush);
    void stroke(const QPainterPath& path, quint8 penId);
    void drawImage(const PlusObject& image, const QRectF& src, const QPolygonF& dest);
    void drawString(quint16 flags, ByteReader& r, bool driver);
    void setClip(const QPainterPath& outputPath, int mode);
    QPainterPath rectsPath(ByteReader& r, quint32 count, bool compressed);
    bool begin();
    void end();

    Player& m_player;
    int m_depth;
    bool m_getDc = false;
    std::array<PlusObject, 256> m_objects;
    QByteArray m_pending;
    quint32 m_pendingSize = 0;
    QTransform m_world;
    quint32 m_pageUnit = UnitTypePixel;
    double m_pageScale = 1;
    double m_dpi = 96;
    std::optional<QPainterPath> m_clip;
    QHash<quint32, State> m_saved;
};

/// Combines two paths by an EMF+ combine mode (intersect, union, exclusive or, `a` less `b`,
/// `b` less `a`); nothing for any other mode.
std::optional<QPainterPath> combinePlusPaths(
    const QPainterPath& a, const QPainterPath& b, quint32 mode);
/// Reads an EMF+ path object.
std::optional<QPainterPath> readPlusPath(ByteReader r);
QColor plusColor(quint32 argb);
/// Reads `count` UTF-16 units, as many as there are.
QString readPlusChars(ByteReader& r, quint32 count);
QPolygonF readPlusPoints(ByteReader& r, quint32 count, quint16 flags);
/// Reads the data of a path gradient brush, past its type: the centre colour at the centre
/// point running out to the surrounding colour at the boundary.
QBrush readPathGradient(ByteReader& r);
/// The cardinal spline through `points` with `tension` (0 draws straight segments), as GDI+
/// draws curves: `segments` of them from point `first` (all of them when negative), closed round
/// to the first point or open.
QPainterPath cardinalCurve(const QPolygonF& points, double tension, bool closed,
    qsizetype first = 0, qsizetype segments = -1);
QRectF readPlusRect(ByteReader& r, bool compressed);

} // namespace tk::metafile
