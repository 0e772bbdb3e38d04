#pragma once

#include "toolkit/pictures/gif/gif_blocks.h"

namespace tk::gif {

/// Decodes the LZW data of the block just read into at most `count` colour indices and reads
/// its data to the terminator. Gives how many indices the data held: fewer than `count` when it
/// ends early or holds a code no encoder writes, none for a code size outside 1 to 11.
qint64 decodeIndices(BlockReader& blocks, int minimumCodeSize, quint8* out, qint64 count);

} // namespace tk::gif
