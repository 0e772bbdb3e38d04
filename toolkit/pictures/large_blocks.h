#pragma once

#include <cstddef>

namespace tk {

/// The size from which blocks are taken straight from the system, and so come with fresh pages.
inline constexpr std::size_t largeBlockBytes = std::size_t(1) << 20;

/// From now on, blocks of a megabyte and more are taken straight from the system and given back
/// to it when freed. glibc would otherwise raise its threshold after the first such block is
/// freed and from then on keep freed file and decoding buffers in the arena of the thread that
/// used them, one arena for each decoding thread, resident for good. Called before a thread
/// decodes pictures; the first call sets it, later calls cost nothing.
void returnLargeBlocksToSystem();

} // namespace tk
