// libFuzzer target for the HEIC and AVIF reader: the header read through a header reader, as
// the cost and the natural size read it, then the decode at the input's size.
#include "picture_input.h"
#include "toolkit/pictures/decoded_limit.h"
#include "toolkit/pictures/heif_decoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<fuzz::PictureFile> input = fuzz::pictureFile(data, size);
    if (!input)
        return 0;
    const auto& [target, bytes] = *input;
    if (!tk::heif::looksLikeHeif(bytes))
        return -1;
    const std::optional<tk::heif::Info> header
        = tk::heif::readInfo(tk::headerReader(bytes), target);
    if (!header || tk::heif::decodeBytes(*header, target) > tk::maxDecodedBytes)
        return 0;
    const QImage image = tk::heif::decode(bytes, target);
    // The decode gives the picture the header promised, or its thumbnail.
    if (!image.isNull() && image.size() != header->size
        && image.size() != header->thumbnail.value_or(QSize()))
        std::abort();
    return 0;
}
