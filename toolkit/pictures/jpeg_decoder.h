#pragma once

#include "toolkit/pictures/first_rows.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace tk::jpeg {

enum class Outcome {
    Decoded,
    Unreadable,
    // A colour space this decoder leaves to Qt's reader (CMYK, YCCK).
    Unsupported,
};

enum class Orientation {
    // Turned and mirrored as its EXIF orientation says, as a picture file is shown.
    Exif,
    // As its rows are stored, as a bitmap inside a metafile is drawn.
    Stored,
};

/// Decodes a JPEG held in memory into `image`, in the given orientation. With a valid `target`
/// the picture is decoded at the smallest DCT scale that covers it and smoothed down to it
/// (stretched). A file cut short, with corrupt entropy data or larger than the program accepts
/// is unreadable. Thread-safe; large pictures are decoded in bands on several threads, and
/// `first` is told when the top rows are in place.
Outcome decode(const QByteArray& bytes, QSize target, QImage& image,
    Orientation orientation = Orientation::Exif, const FirstRows& first = {});

} // namespace tk::jpeg
