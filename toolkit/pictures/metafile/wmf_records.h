#pragma once

#include "toolkit/pictures/metafile/byte_reader.h"
#include "toolkit/pictures/metafile/player.h"

namespace tk::metafile {

/// Turns WMF records into calls on the playback engine.
class WmfRecords
{
public:
    explicit WmfRecords(Player& player)
        : m_player(player)
    {
    }

    /// Plays one record; false when the record is broken.
    bool play(quint16 function, ByteReader& r);

private:
    bool playState(quint16 function, ByteReader& r, bool* handled);
    bool playMapping(quint16 function, ByteReader& r, bool* handled);
    bool playObjects(quint16 function, ByteReader& r, bool* handled);
    bool playShapes(quint16 function, ByteReader& r, bool* handled);
    /// Region records: select as the clip, fill, paint and invert.
    bool playRegions(quint16 function, ByteReader& r, bool* handled);
    bool playText(quint16 function, ByteReader& r, bool* handled);
    bool playBitmaps(quint16 function, ByteReader& r, bool* handled);
    bool polyPolygon(ByteReader& r);
    bool textOut(ByteReader& r);
    bool extTextOut(ByteReader& r);
    bool createRegion(ByteReader& r);
    bool patternBrush(ByteReader& r);
    bool stretchDib(quint16 function, ByteReader& r);
    void blit(ByteReader dib, quint32 rop, QRectF src, QRectF dest, bool paletteIndices);

    Player& m_player;
};

} // namespace tk::metafile
