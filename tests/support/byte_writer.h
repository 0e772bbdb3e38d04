#pragma once

// Byte writers for the test files that tests and fuzz seeds put together by hand: whole
// numbers appended in little-endian order (the order of WMF, EMF, BMP, ICO and GIF), or in
// big-endian order where a format lets the file choose (TIFF inside EXIF, JPEG markers).

#include <QByteArray>

namespace testing_support {

/// Appends the low 16 bits of value.
inline void appendU16(QByteArray& out, int value, bool bigEndian = false)
{
    const char lo = char(value & 0xff), hi = char(value >> 8 & 0xff);
    out.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
}

/// Appends the low 32 bits of value.
inline void appendU32(QByteArray& out, qint64 value, bool bigEndian = false)
{
    const int high = int(value >> 16 & 0xffff), low = int(value & 0xffff);
    appendU16(out, bigEndian ? high : low, bigEndian);
    appendU16(out, bigEndian ? low : high, bigEndian);
}

} // namespace testing_support
