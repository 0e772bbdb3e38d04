/*
 * Feeds libjpeg a list of byte runs as one stream, without joining them. The library calls fill
 * when the current run is used up, and m_next only moves forward, so a source serves a single
 * decode.
 */
#include "toolkit/pictures/jpeg_band_source.h"

#include <array>
#include <jerror.h>
#include <utility>

namespace tk::jpeg {

namespace {
constexpr std::array<unsigned char, 18> markers { 0xff, 0xd0, 0xff, 0xd1, 0xff, 0xd2, 0xff, 0xd3,
    0xff, 0xd4, 0xff, 0xd5, 0xff, 0xd6, 0xff, 0xd7, 0xff, 0xd9 };

void noop(j_decompress_ptr)
{
}
} // namespace

PieceSource::PieceSource(std::vector<Piece> pieces)
    : m_pieces(std::move(pieces))
{
    // The callbacks find the object through this pointer, so it must stay at one address while
    // libjpeg uses it.
    m_source.self = this;
    m_source.manager.init_source = noop;
    m_source.manager.fill_input_buffer = fill;
    m_source.manager.skip_input_data = skip;
    m_source.manager.resync_to_restart = jpeg_resync_to_restart;
    m_source.manager.term_source = noop;
}

Piece PieceSource::restartMarker(size_t n)
{
    // Marker 10 is 10 % 8 = 2, so its bytes start at 4: 0xff 0xd2.
    return { markers.data() + 2 * (n % 8), 2 };
}

Piece PieceSource::endOfPicture()
{
    return { markers.data() + 16, 2 };
}

boolean PieceSource::fill(j_decompress_ptr info)
{
    PieceSource* self = reinterpret_cast<Source*>(info->src)->self;
    // Empty pieces are passed over because libjpeg expects at least one byte from each fill.
    while (self->m_next < self->m_pieces.size() && self->m_pieces[self->m_next].size == 0)
        ++self->m_next;
    if (self->m_next == self->m_pieces.size()) {
        WARNMS(info, JWRN_JPEG_EOF);
        const Piece end = endOfPicture();
        info->src->next_input_byte = end.data;
        info->src->bytes_in_buffer = end.size;
        return TRUE;
    }
    const Piece& piece = self->m_pieces[self->m_next++];
    info->src->next_input_byte = piece.data;
    info->src->bytes_in_buffer = piece.size;
    return TRUE;
}

void PieceSource::skip(j_decompress_ptr info, long count)
{
    jpeg_source_mgr* src = info->src;
    if (count <= 0)
        return;
    // Skipping 100 bytes with 30 left in the buffer leaves 70 to take from the next pieces. Past
    // the last one, fill keeps giving two bytes, so the loop still ends.
    while (count > long(src->bytes_in_buffer)) {
        count -= long(src->bytes_in_buffer);
        fill(info);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= size_t(count);
}

} // namespace tk::jpeg
