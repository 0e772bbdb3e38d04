#pragma once

#include <QByteArray>
#include <QImage>

#include <array>
#include <optional>

namespace tk {

/// The conversion to sRGB that an RGB profile of three tone curves and a matrix gives (the
/// profiles of cameras, phones and editors), in tables for 8-bit samples. It gives what Little
/// CMS's own transform does for such a profile within a level, at a quarter of its time.
class MatrixShaper
{
public:
    /// The conversion for `icc`; nothing for a profile that is not an RGB matrix-shaper one or
    /// whose curves or matrix no camera or editor writes.
    static std::optional<MatrixShaper> fromProfile(const QByteArray& icc);

    /// Whether convertRow() takes the rows of pictures in `format`.
    static bool takes(QImage::Format format);
    /// Converts `width` pixels of a row in a format takes() accepts, in place.
    void convertRow(QRgb* row, int width, bool premultiplied) const;

private:
    // Linear light in units of 1 / linearOne.
    static constexpr int linearOne = 1 << 14;

    // Four floats the processor adds, compares and converts at once.
    using Lanes = float __attribute__((vector_size(16)));

    // What a sample of each channel adds to the linear red, green and blue out, in units of
    // 1 / linearOne: the matrix times the channel's curve.
    std::array<std::array<Lanes, 256>, 3> m_shares {};
    // sRGB's 8-bit samples of linear light, the same for every profile.
    const std::array<quint8, linearOne + 1>& m_encoded;

    explicit MatrixShaper(const std::array<quint8, linearOne + 1>& encoded)
        : m_encoded(encoded)
    {
    }
};

} // namespace tk
