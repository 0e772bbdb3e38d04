#pragma once

#include "toolkit/pictures/header_reader.h"

#include <QtGlobal>

#include <functional>

namespace tk::jpeg {

/// The markers of a JPEG file the program reads, by their code after the 0xff.
namespace marker {
inline constexpr quint32 stuffedZero = 0x00; // a 0xff byte of entropy-coded data
inline constexpr quint32 tem = 0x01;
inline constexpr quint32 sof0 = 0xc0;
inline constexpr quint32 sof1 = 0xc1;
inline constexpr quint32 dht = 0xc4;
inline constexpr quint32 jpg = 0xc8;
inline constexpr quint32 dac = 0xcc;
inline constexpr quint32 sof15 = 0xcf;
inline constexpr quint32 rst0 = 0xd0;
inline constexpr quint32 rst7 = 0xd7;
inline constexpr quint32 soi = 0xd8;
inline constexpr quint32 eoi = 0xd9;
inline constexpr quint32 sos = 0xda;
inline constexpr quint32 dqt = 0xdb;
inline constexpr quint32 dri = 0xdd;
inline constexpr quint32 app0 = 0xe0;
inline constexpr quint32 app1 = 0xe1;
inline constexpr quint32 app14 = 0xee;
inline constexpr quint32 app15 = 0xef;
inline constexpr quint32 com = 0xfe;
inline constexpr quint32 fill = 0xff;
} // namespace marker

/// Whether a marker starts a frame header (SOF0 to SOF15, which share their range with DHT,
/// JPG and DAC).
bool isFrameHeader(quint32 code);

/// A marker segment: its code and where its payload (after the two length bytes) lies.
struct Segment
{
    quint32 code = 0;
    qint64 payload = 0;
    qsizetype length = 0;
};

/// How a walk meets bytes that are not a marker where one is due.
enum class StrayBytes {
    /// The walk fails: a header that the program reads must be whole.
    Fail,
    /// The walk looks for the next marker, as the library reading the file does; entropy-coded
    /// data is crossed this way.
    Skip,
};

/// Walks a JPEG's marker segments from the one after its start, handing each to `visit` until
/// it gives false (the walk then succeeds). A walk that meets the end of the picture, a broken
/// segment length or, with `StrayBytes::Fail`, a byte out of place fails, except where the
/// stray bytes are skipped (there, the end of the data or of the picture ends the walk with
/// success). Where markers must be in place, at most 4096 are read.
bool walkSegments(const HeaderReader& read, StrayBytes stray,
    const std::function<bool(const Segment& segment)>& visit);

} // namespace tk::jpeg
