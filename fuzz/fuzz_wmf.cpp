// libFuzzer target for the WMF reader (placeable and standard headers).
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::play(data, size, [](const QByteArray& bytes) {
        return !fuzz::isEmf(bytes) && tk::metafile::looksLikeMetafile(bytes);
    });
}
