#pragma once

#include "toolkit/pictures/metafile/byte_reader.h"
#include "toolkit/pictures/metafile/player.h"

#include <QByteArray>
#include <QRectF>

#include <optional>

namespace tk::metafile {

/// What the header and a quick scan of the records tell about a WMF.
struct WmfInfo
{
    bool placeable = false;
    QRectF placeableBounds;
    double unitsPerInch = 1440;
    qsizetype recordsOffset = 0;
    quint16 objectCount = 0;
    std::optional<QRectF> firstWindow; // the first window origin and extent the records set
    bool mapModeBeforeWindow = false;
    /// An EMF carried in comment escapes, which stands for the whole picture when present.
    QByteArray embeddedEmf;
};

/// The first four bytes of a placeable WMF.
constexpr quint32 placeableKey = 0x9AC6CDD7;

/// The size of a WMF header in 16-bit words.
constexpr quint16 headerSizeWords = 9;

/// Whether the type, header size and version of a WMF header are those of a WMF.
constexpr bool isWmfHeader(quint16 type, quint16 headerWords, quint16 version)
{
    return (type == MEMORYMETAFILE || type == DISKMETAFILE) && headerWords == headerSizeWords
        && (version == METAVERSION100 || version == METAVERSION300);
}

std::optional<WmfInfo> readWmfInfo(const QByteArray& bytes);

/// Plays the records through `player`; stops at the end record, a broken record or the budget.
void playWmf(const QByteArray& bytes, const WmfInfo& info, Player& player);

} // namespace tk::metafile
