#include "toolkit/pictures/chunk_exif.h"

#include "toolkit/pictures/jpeg_exif.h"

#include <QByteArray>

#include <algorithm>

namespace tk {

namespace {
// How a format lays out its chunks: where the first starts, the offsets of a chunk's type and
// length (big-endian or little), and what follows its data.
struct ChunkLayout
{
    qint64 first;
    qsizetype typeAt, lengthAt;
    bool bigEndian;
    // The bytes after a chunk's data: a checksum, or padding to an even length.
    qint64 (*trailer)(qint64 length);
    const char* exifType;
    // A chunk of this type ends the search; nothing for none.
    const char* lastType;
};

// The orientation the format's EXIF chunk gives, found by walking its chunks by their lengths.
// The orientation lies in the first directory, at the chunk's start.
int exifChunkOrientation(const HeaderReader& read, const ChunkLayout& layout)
{
    constexpr int maxChunks = 1 << 16;
    constexpr qint64 maxExifBytes = qint64(64) << 10;
    qint64 at = layout.first;
    for (int i = 0; i < maxChunks; ++i) {
        const Header chunk(read, at, 8);
        const QByteArray type = chunk.bytes().mid(layout.typeAt, 4);
        if (!chunk.has(8) || (layout.lastType && type == layout.lastType))
            return 1;
        const qint64 length
            = layout.bigEndian ? chunk.be32(layout.lengthAt) : chunk.le32(layout.lengthAt);
        if (type == layout.exifType) {
            const QByteArray exif = read(at + 8, qsizetype(std::min(length, maxExifBytes)));
            // Some writers keep the signature of a JPEG's EXIF segment, most leave it out.
            const QByteArray signature("Exif\0\0", 6);
            return exifOrientation(exif.startsWith(signature) ? exif : signature + exif);
        }
        at += 8 + length + layout.trailer(length);
    }
    return 1;
}
} // namespace

int pngOrientation(const HeaderReader& read)
{
    // After the signature: each chunk's length, its type, its data and a checksum.
    static constexpr ChunkLayout png { 8, 4, 0, true, [](qint64) { return qint64(4); }, "eXIf",
        "IDAT" };
    return exifChunkOrientation(read, png);
}

int webpOrientation(const HeaderReader& read)
{
    // After "RIFF", the file's length and "WEBP": each chunk's type, its length and its data,
    // padded to an even length.
    static constexpr ChunkLayout webp { 12, 0, 4, false, [](qint64 length) { return length & 1; },
        "EXIF", nullptr };
    return exifChunkOrientation(read, webp);
}

} // namespace tk
