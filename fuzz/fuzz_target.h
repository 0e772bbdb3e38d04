#pragma once

#include "tests/support/viewer_sizes.h"
#include "toolkit/pictures/metafile/metafile.h"

#include <cstddef>
#include <cstdint>

namespace fuzz {

/// Measures the input and draws it at every size the viewer draws pictures at, when `accept`
/// takes it.
inline int play(const std::uint8_t* data, std::size_t size, bool (*accept)(const QByteArray&))
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!accept(bytes))
        return 0;
    for (const QSize drawn : support::viewerSizes(bytes))
        tk::metafile::render(bytes, drawn);
    return 0;
}

inline bool isEmf(const QByteArray& bytes)
{
    return bytes.size() >= 44 && bytes.at(0) == 1 && bytes.mid(40, 4) == " EMF";
}

} // namespace fuzz
