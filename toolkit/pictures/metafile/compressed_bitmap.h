#pragma once

#include "toolkit/pictures/embedded_picture.h"

#include <QByteArray>

#include <optional>

namespace tk::metafile {

/// A compressed picture (JPEG, PNG ...) that a metafile keeps as an object and may draw several
/// times: decoded when it is first drawn, at the scale it is drawn at, and again only when a
/// later drawing needs it finer.
class CompressedBitmap
{
public:
    CompressedBitmap(QByteArray bytes, qint64 maxPixels)
        : m_bytes(std::move(bytes))
        , m_maxPixels(maxPixels)
    {
    }

    /// The picture decoded at 1/`reduction` of its size or finer; nothing when it cannot be read
    /// at that scale.
    const ReducedPicture* at(int reduction);

private:
    QByteArray m_bytes;
    qint64 m_maxPixels;
    std::optional<ReducedPicture> m_decoded;
    // The largest reduction at which decoding failed: a finer one costs more and fails too.
    int m_failedAt = 0;
};

} // namespace tk::metafile
