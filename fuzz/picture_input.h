#pragma once

#include <QByteArray>
#include <QSize>

#include <array>
#include <cstddef>
#include <cstdint>

namespace fuzz {

/// An input of the picture target is one byte that picks the size to load at, then the file.
/// The sizes: natural, a thumbnail, the smallest, a thin stretch, one larger than most inputs.
inline constexpr std::array<QSize, 5> pictureSizes { QSize(), QSize(64, 48), QSize(1, 1),
    QSize(300, 7), QSize(640, 480) };

inline QSize pictureSize(std::uint8_t selector)
{
    return pictureSizes[selector % pictureSizes.size()];
}

/// The input that loads `file` at pictureSizes[index].
inline QByteArray pictureInput(std::size_t index, const QByteArray& file)
{
    return QByteArray(1, char(index)) + file;
}

} // namespace fuzz
