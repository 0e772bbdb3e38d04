#pragma once

namespace tk {

/// What a drop lets go of; several may be joined with `|`.
enum class Drop : unsigned {
    /// The full-size picture read or asked ahead, and the one left before.
    Ahead = 1,
    /// The full-size picture shown, which the display shows in another size read elsewhere; the
    /// file stays the one shown.
    ShownPicture = 2,
    /// Every full-size picture, and which file is shown.
    FullSize = 4 | Ahead | ShownPicture,
    /// The thumbnail pages held and asked ahead.
    Pages = 8,
};

constexpr Drop operator|(Drop a, Drop b)
{
    return static_cast<Drop>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

/// Whether `all` lets go of everything `part` does.
constexpr bool covers(Drop all, Drop part)
{
    return (static_cast<unsigned>(all) & static_cast<unsigned>(part))
        == static_cast<unsigned>(part);
}

} // namespace tk
