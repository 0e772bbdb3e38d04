/*
 * Tells a picture's size without decoding it. The first bytes decide the path: a metafile is
 * loaded and measured from its contents, while another file is matched to a raster format that
 * reads on through the same open file.
 */
#include "toolkit/pictures/natural_size.h"

#include "toolkit/pictures/decoded_limit.h"
#include "toolkit/pictures/metafile/metafile.h"
#include "toolkit/pictures/picture_file.h"
#include "toolkit/pictures/picture_format.h"
#include "toolkit/pictures/pictures_log.h"

#include <new>

namespace tk {

namespace {
std::optional<QSize> noSize(const QString& path, const char* why)
{
    qCDebug(picturesLog) << "no size of" << path << ":" << why;
    return std::nullopt;
}

// A metafile's frame may need its records.
std::optional<QSize> metafileSize(const QString& path)
{
    // The second argument is maxDecodedBytes plus 1,048,576, summed in 64 bits.
    const std::optional<QByteArray> bytes
        = readPictureFile(path, maxDecodedBytes + (qint64(1) << 20));
    // An empty result from the metafile code is returned as it is, with no log line here.
    return bytes ? metafile::naturalSize(*bytes) : noSize(path, "unreadable file");
}
} // namespace

std::optional<QSize> naturalSize(const QString& path)
{
    try {
        const std::optional<PictureHeader> file = openPictureHeader(path);
        if (!file)
            return noSize(path, "unreadable file");
        const QByteArray head = file->read(0, metafileHeadBytes);
        if (head.isEmpty())
            return noSize(path, "empty file");
        if (isMetafile(path, head))
            return metafileSize(path);
        // Takes the reader, not `head`, so detection is not confined to the bytes already read.
        const PictureFormat* format = rasterFormat(file->read);
        if (!format)
            return noSize(path, "unknown format");
        const std::optional<QSize> size = format->size(file->read);
        return size ? size : noSize(path, "header unreadable");
    } catch (const std::bad_alloc&) {
        // Running out of memory counts as an unknown size; other exceptions still reach the
        // caller.
        return noSize(path, "out of memory");
    }
}

} // namespace tk
