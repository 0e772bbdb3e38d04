#pragma once

#include "toolkit/pictures/metafile/byte_reader.h"
#include "toolkit/pictures/metafile/dib.h"
#include "toolkit/pictures/metafile/player.h"
#include "toolkit/pictures/metafile/record_types.h"

namespace tk::metafile {

/// Turns EMF records into calls on the playback engine.
class EmfRecords
{
public:
    explicit EmfRecords(Player& player)
        : m_player(player)
    {
    }

    /// Plays one record (the whole record, type and size included); false when it is broken.
    bool play(EmfRecord type, const ByteReader& record);
    /// Records that draw, which EMF+ only pictures skip outside GetDC blocks.
    static bool isOutput(EmfRecord type);

private:
    bool playState(EmfRecord type, const ByteReader& record, bool* handled);
    bool playPaths(EmfRecord type, ByteReader& r, bool* handled);
    bool playMapping(EmfRecord type, const ByteReader& record, bool* handled);
    bool playObjects(EmfRecord type, const ByteReader& record, bool* handled);
    bool playShapes(EmfRecord type, const ByteReader& record, bool* handled);
    bool playPolys(EmfRecord type, const ByteReader& record, bool* handled);
    bool playRegions(EmfRecord type, const ByteReader& record, bool* handled);
    bool playText(EmfRecord type, const ByteReader& record, bool* handled);
    bool playBitmaps(EmfRecord type, const ByteReader& record, bool* handled);
    bool createPen(ByteReader& r, bool extended);
    bool createPatternBrush(ByteReader& r, bool mono);
    bool polyPoly(EmfRecord type, ByteReader& r);
    bool textRecord(const ByteReader& record, qsizetype textOffset, bool wide, bool advanced);
    bool smallText(const ByteReader& record);
    /// The string of a text record, UTF-16 (`wide`) or in the code page of the selected font,
    /// with one advance a character.
    void setRunText(
        TextRun& run, const char* data, quint32 count, bool wide, const QList<double>& advances);
    bool stretchBlt(EmfRecord type, const ByteReader& record);
    bool plgBlt(const ByteReader& record, DibColors colors);
    bool gradientFill(ByteReader& r);

    Player& m_player;
};

/// The parameters of an EMF record: all that follows its type and size.
inline ByteReader recordParameters(const ByteReader& record)
{
    return record.span(8, record.size() - 8);
}

/// A region's rectangles as a path, in the units it was stored in.
std::optional<QPainterPath> readRegionData(ByteReader r);

} // namespace tk::metafile
