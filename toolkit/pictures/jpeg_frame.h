#pragma once

#include "toolkit/pictures/header_reader.h"

#include <QSize>

#include <optional>

namespace tk::jpeg {

/// What a JPEG's headers tell before its first scan.
struct Frame
{
    qint64 width = 0, height = 0;
    int components = 0;
    int h[4] {}, v[4] {};
    bool progressive = false;
    /// The components of the first scan.
    int scanComponents = 0;
    /// The first EXIF orientation other than upright, 1 for none.
    int orientation = 1;
};

/// How far a frame is read.
enum class Until {
    /// The frame header: the size and orientation are known, the components may be unsound.
    FrameHeader,
    /// The first scan's header, with the frame header checked whole.
    FirstScan,
};

/// The frame header, the first scan's header and the EXIF orientation, read segment by segment
/// up to `until`, however long the segments before it; nothing for other data or a broken
/// header.
std::optional<Frame> readFrame(const HeaderReader& read, Until until = Until::FirstScan);

/// The size at which the program shows the picture: the frame's, turned by its orientation.
QSize shownSize(const Frame& frame);

} // namespace tk::jpeg
