#pragma once

#include "toolkit/pictures/metafile/byte_reader.h"
#include "toolkit/pictures/metafile/player.h"
#include "toolkit/pictures/metafile/record_types.h"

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
    bool play(WmfRecord function, ByteReader& r);

private:
    bool playState(WmfRecord function, ByteReader& r, bool* handled);
    bool playMapping(WmfRecord function, ByteReader& r, bool* handled);
    bool playObjects(WmfRecord function, ByteReader& r, bool* handled);
    bool playShapes(WmfRecord function, ByteReader& r, bool* handled);
    /// Region records: select as the clip, fill, paint and invert.
    bool playRegions(WmfRecord function, ByteReader& r, bool* handled);
    bool playText(WmfRecord function, ByteReader& r, bool* handled);
    bool playBitmaps(WmfRecord function, ByteReader& r, bool* handled);
    bool polyPolygon(ByteReader& r);
    bool textOut(ByteReader& r);
    bool extTextOut(ByteReader& r);
    bool createRegion(ByteReader& r);
    bool patternBrush(ByteReader& r);
    bool stretchDib(WmfRecord function, ByteReader& r);
    void blit(ByteReader dib, quint32 rop, QRectF src, QRectF dest, bool paletteIndices);

    Player& m_player;
};

} // namespace tk::metafile
