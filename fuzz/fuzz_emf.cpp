// libFuzzer target for the EMF and EMF+ readers.
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::play(data, size, fuzz::isEmf);
}
