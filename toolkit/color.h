#pragma once

namespace tk {

/// An RGB colour as the window descriptions give it.
struct Color
{
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

namespace colors {
inline constexpr Color grey { 128, 128, 128 };
inline constexpr Color red { 255, 0, 0 };
inline constexpr Color green { 0, 192, 0 };
inline constexpr Color black { 0, 0, 0 };
inline constexpr Color white { 255, 255, 255 };
inline constexpr Color blue { 0, 0, 255 };
inline constexpr Color yellow { 255, 255, 0 };
/// The system colour of menu text (black in the standard scheme).
inline constexpr Color menuText { 0, 0, 0 };
/// The system colour of highlighted text (white in the standard scheme).
inline constexpr Color highlightText { 255, 255, 255 };
/// The system colour of a window's background (white in the standard scheme).
inline constexpr Color windowBackground { 255, 255, 255 };
} // namespace colors

} // namespace tk
