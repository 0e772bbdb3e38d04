#pragma once

namespace tk {

/// Window descriptions give places in twips; at 96 dots per inch a pixel is 15 twips.
constexpr int twips(int n)
{
    return n / 15;
}

} // namespace tk
