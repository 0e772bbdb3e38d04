#pragma once

#include "toolkit/pictures/metafile/player.h"

#include <QByteArray>
#include <QRectF>

#include <optional>

namespace tk::metafile {

/// What the EMF header tells about the picture.
struct EmfInfo
{
    QRectF bounds; // device pixels, inclusive
    QRectF frame; // hundredths of a millimetre, inclusive
    QSizeF devicePixels;
    QSizeF deviceMillimetres;
    bool playsEmfPlus = false;
    quint32 handles = 0;
};

/// The signature of an EMF header, " EMF".
constexpr quint32 emfSignature = 0x464D4520;

std::optional<EmfInfo> readEmfInfo(const QByteArray& bytes);

/// The transform from the reference device's pixels to an output picture of `size` pixels.
QTransform emfDeviceToOutput(const EmfInfo& info, QSizeF size);

/// Plays the records through `player`. `depth` counts nested pictures (EMF+ images).
void playEmf(const QByteArray& bytes, const EmfInfo& info, Player& player, int depth);

} // namespace tk::metafile
