// libFuzzer target for the raster picture loader: JPEG through the program's own decoder, GIF,
// BMP and ICO through Qt's readers, at the natural size or decoded straight to a given size.
#include "picture_input.h"
#include "toolkit/pictures/metafile/metafile.h"
#include "toolkit/pictures/picture.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<fuzz::PictureFile> input = fuzz::pictureFile(data, size);
    if (!input)
        return 0;
    const auto& [target, bytes] = *input;
    // Metafiles have targets of their own.
    if (tk::metafile::looksLikeMetafile(bytes))
        return -1;
    const std::optional<tk::Picture> picture = tk::decodePicture(QString(), bytes, target);
    if (!picture)
        return 0;
    // What the loader promises of every picture it gives.
    const QSize got(picture->width(), picture->height());
    if (got.isEmpty() || (target.isValid() && got != target) || !tk::withinDecodedLimit(got))
        std::abort();
    return 0;
}
