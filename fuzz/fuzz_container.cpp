// libFuzzer target for the WebP and TIFF headers and the pictures Qt's readers give after them:
// the size the header promises is the size decoded, turned as its orientation says.
#include "picture_input.h"
#include "toolkit/pictures/container_headers.h"
#include "toolkit/pictures/picture.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<fuzz::PictureFile> input = fuzz::pictureFile(data, size);
    if (!input)
        return 0;
    const auto& [target, bytes] = *input;
    const std::optional<tk::ContainerHeader> header
        = tk::readContainerHeader(tk::headerReader(bytes));
    if (!header)
        return -1;
    const std::optional<tk::Picture> picture = tk::decodePicture(QString(), bytes, target);
    if (!picture)
        return 0;
    const QSize got(picture->width(), picture->height());
    if (got != (target.isValid() ? target : tk::shownSize(*header)))
        std::abort();
    return 0;
}
