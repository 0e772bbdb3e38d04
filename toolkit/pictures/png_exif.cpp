#include "toolkit/pictures/png_exif.h"

#include "toolkit/pictures/jpeg_exif.h"

#include <algorithm>

namespace tk {

int pngOrientation(const HeaderReader& read)
{
    // Each chunk: its length, its type, its data and a checksum; the signature comes first.
    constexpr int maxChunks = 1 << 16;
    constexpr qint64 maxExifBytes = qint64(64) << 10;
    qint64 at = 8;
    for (int i = 0; i < maxChunks; ++i) {
        const Header chunk(read, at, 8);
        if (!chunk.has(8) || chunk.bytes().mid(4, 4) == "IDAT")
            return 1;
        const qint64 length = chunk.be32(0);
        if (chunk.bytes().mid(4, 4) == "eXIf") {
            const QByteArray exif = read(at + 8, qsizetype(std::min(length, maxExifBytes)));
            return exifOrientation(QByteArray("Exif\0\0", 6) + exif);
        }
        at += 12 + length;
    }
    return 1;
}

} // namespace tk
