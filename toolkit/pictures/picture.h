#pragma once

#include "toolkit/pictures/decoded_limit.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace tk {

/// A picture held by a control. Copies share the pixels; an empty picture has no pixels.
class Picture
{
public:
    Picture() = default;
    explicit Picture(QImage image)
        : m_image(std::move(image))
    {
    }

    bool isEmpty() const { return m_image.isNull(); }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    const QImage& image() const { return m_image; }

private:
    QImage m_image;
};

/// Reads a BMP, ICO, WMF, EMF, GIF (first frame) or JPEG file at its own pixel size.
/// Gives nothing for a file that cannot be read; never throws.
std::optional<Picture> LoadPicture(const QString& path);

/// Reads a picture decoded straight to `size` (stretched, not keeping the aspect ratio),
/// as a stretched image control shows it.
std::optional<Picture> LoadPicture(const QString& path, QSize size);

/// The empty picture.
inline Picture LoadPicture()
{
    return {};
}

} // namespace tk
