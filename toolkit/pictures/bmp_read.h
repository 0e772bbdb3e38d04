#pragma once

#include "toolkit/pictures/header_reader.h"
#include "toolkit/pictures/picture_format.h"

#include <QByteArray>
#include <QImage>

#include <optional>

namespace tk {

/// The fields the program reads of a BMP's file header and of its core or info header.
struct BmpHeader
{
    bool core = false; // the 12-byte header of 16-bit sides
    quint32 headerSize = 0;
    qint64 width = 0; // as signed as the header holds it
    qint64 height = 0;
    int bits = 0;
    quint32 compression = 0;
    qint64 offset = 0; // where the file says the rows begin
    qint64 coloursUsed = 0;
};

/// The header of a BMP file; nothing for a file shorter than one, or one that is no BMP.
std::optional<BmpHeader> readBmpHeader(const HeaderReader& read);

/// Whether one reading of the BMP gives every pixel: Qt's reader reads rows for its kind, and
/// the file holds all of them. Otherwise the BMP is read from a padded copy twice.
bool bmpReadOnce(const BmpHeader& header, const HeaderReader& read);

/// Reads a BMP through Qt's reader with every pixel the file does not give black: the rows
/// past the end of a file cut short, and the pixels a run-length file skips or never reaches.
/// Qt's reader leaves those as the memory it took held. A null image when Qt cannot read it.
QImage readBmp(const QByteArray& bytes);

/// The BMP decoder of the format table: readBmp, then scaled to the read's size, in sRGB.
QImage decodeBmp(const RasterRead& read);

} // namespace tk
