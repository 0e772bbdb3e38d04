/*
 * Answers from the decoded picture where it is fine enough, and otherwise decodes anew unless that
 * is known to fail.
 */
#include "toolkit/pictures/metafile/compressed_bitmap.h"

namespace tk::metafile {

const ReducedPicture* CompressedBitmap::at(int reduction)
{
    if (m_decoded && m_decoded->reduction <= reduction)
        return &*m_decoded;
    // After a failure at 4, requests for 2 are refused at once, while 8 is still tried.
    if (reduction <= m_failedAt)
        return nullptr;
    auto decoded = decodeEmbeddedPictureReduced(m_bytes, m_maxPixels, reduction);
    if (!decoded) {
        m_failedAt = reduction;
        return nullptr;
    }
    // Replaces the picture that pointers returned earlier refer to.
    m_decoded = std::move(decoded);
    return &*m_decoded;
}

} // namespace tk::metafile
