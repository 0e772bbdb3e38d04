#pragma once

#include <cstddef>

namespace tk::metafile {

/// Offers a record to each group of a format's record players in turn, as
/// `(records.*group)(args..., &handled)`. The first group that knows the record plays it and
/// tells whether the record was whole; a record that no group knows is passed over as whole.
template <typename Records, typename Group, std::size_t N, typename... Args>
bool playInGroups(Records& records, const Group (&groups)[N], Args&... args)
{
    for (const Group group : groups) {
        bool handled = false;
        const bool ok = (records.*group)(args..., &handled);
        if (handled)
            return ok;
    }
    return true;
}

} // namespace tk::metafile
