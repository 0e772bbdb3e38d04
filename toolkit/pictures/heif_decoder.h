#pragma once

#include "toolkit/pictures/header_reader.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>

namespace tk::heif {

/// Whether the bytes begin as a HEIF file (HEIC or AVIF): a file-type box naming a brand of
/// still pictures or of picture sequences.
bool looksLikeHeif(const QByteArray& head);

/// What a HEIF file's boxes say of its primary picture, read before any pixel is decoded.
struct Info
{
    /// The picture as shown: after the file's own rotation and mirroring.
    QSize size;
    /// The smallest thumbnail the file holds that still covers the target, when one does.
    std::optional<QSize> thumbnail;
};

/// Reads the boxes through `read`, asking only for the bytes they need; nothing for other data,
/// a file whose boxes do not parse, or a picture the installed decoders cannot decode.
std::optional<Info> readInfo(const HeaderReader& read, QSize target);

/// The bytes a decode to `target` (the natural size when invalid) holds at once: the decoder's
/// planes, the picture it converts them into and the program's copy, and the copy scaled to the
/// target; from the thumbnail when the header names one.
qint64 decodeBytes(const Info& header, QSize target);

/// Decodes the primary picture at `target` (the natural size when invalid), from the thumbnail
/// the header names when it has one, in sRGB as its colour profile says; a null picture when it
/// cannot.
QImage decode(const QByteArray& bytes, QSize target);

} // namespace tk::heif
