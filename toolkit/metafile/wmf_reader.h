#pragma once

#include "toolkit/metafile/byte_reader.h"
#include "toolkit/metafile/player.h"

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

std::optional<WmfInfo> readWmfInfo(const QByteArray& bytes);

/// Plays the records through `player`; stops at the end record, a broken record or the budget.
void playWmf(const QByteArray& bytes, const WmfInfo& info, Player& player);

} // namespace tk::metafile
