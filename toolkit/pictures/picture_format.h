#pragma once

#include "toolkit/pictures/decode_cost.h"
#include "toolkit/pictures/first_rows.h"
#include "toolkit/pictures/header_reader.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace tk {

/// A raster picture's bytes on their way to its format's decoder, with what its headers told.
struct RasterRead
{
    const QByteArray& bytes;
    /// The size to decode it to; an invalid size keeps its own.
    QSize size;
    const FirstRows& first;
    const RasterCost& cost;
};

enum class FormatId { Jpeg, Gif, Bmp, Icon, Png, Webp, Tiff, Heif };

/// One raster format the program reads: how its first bytes look, what decoding it takes, the
/// size it is shown at, and its decoder. A new format is one more of these and its decoder.
struct PictureFormat
{
    FormatId id;
    /// Its name as Qt's readers tell it.
    const char* name;
    bool (*matches)(const Header& first);
    std::optional<RasterCost> (*cost)(const HeaderReader& read, QSize target);
    /// The size the program gives the picture at (a JPEG in its EXIF orientation, an icon
    /// file's largest picture), from its headers alone, however far into the file they lie.
    std::optional<QSize> (*size)(const HeaderReader& read);
    /// The decoded picture at `RasterRead::size`; the null image for none.
    QImage (*decode)(const RasterRead& read);
};

/// The raster format whose first bytes the file has; nothing for one the program does not read.
const PictureFormat* rasterFormat(const HeaderReader& read);

/// The cost of decoding a raster picture as its format's headers give it; nothing for a format
/// the program does not read or a header that cannot be read.
std::optional<RasterCost> rasterCost(const HeaderReader& read, QSize target);

/// Whether a file is a metafile, by its name (.wmf, .emf) or its first bytes.
bool isMetafile(const QString& path, const QByteArray& head);

/// The bytes of a file's head that tell whether it is a metafile.
inline constexpr qsizetype metafileHeadBytes = 64;

} // namespace tk
