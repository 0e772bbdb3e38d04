#pragma once

#include <QByteArray>
#include <QSize>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace fuzz {

/// An input of the picture target is one byte that picks the size to load at, then the file.
/// The sizes: natural, a thumbnail, the smallest, a thin stretch, one larger than most inputs.
inline constexpr std::array<QSize, 5> pictureSizes { QSize(), QSize(64, 48), QSize(1, 1),
    QSize(300, 7), QSize(640, 480) };

inline QSize pictureSize(std::uint8_t selector)
{
    return pictureSizes[selector % pictureSizes.size()];
}

/// A picture target's input taken apart: the size it loads at and the file.
struct PictureFile
{
    QSize target;
    QByteArray bytes;
};

/// The size and file of an input; nothing for one too short to hold a file.
inline std::optional<PictureFile> pictureFile(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return std::nullopt;
    return PictureFile { pictureSize(data[0]),
        QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)) };
}

/// The input that loads `file` at pictureSizes[index].
inline QByteArray pictureInput(std::size_t index, const QByteArray& file)
{
    return QByteArray(1, char(index)) + file;
}

} // namespace fuzz
