#pragma once

#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace tk::jpeg {

/// A run of bytes held elsewhere.
struct Piece
{
    const unsigned char* data;
    size_t size;
};

/// The bytes of a JPEG made of pieces in turn, for libjpeg: a band's own header, runs of the
/// picture's entropy data, its restart markers renumbered. The pieces must outlive the decode.
/// Past the last piece the decoder meets the end of the file, as a file cut short.
class PieceSource
{
public:
    explicit PieceSource(std::vector<Piece> pieces);
    PieceSource(const PieceSource&) = delete;
    PieceSource& operator=(const PieceSource&) = delete;

    jpeg_source_mgr* source() { return &m_source.manager; }

    /// The two bytes of restart marker `n` (mod 8), and of the end of a picture.
    static Piece restartMarker(size_t n);
    static Piece endOfPicture();

private:
    struct Source
    {
        jpeg_source_mgr manager; // first, so that the library's pointer is also ours
        PieceSource* self;
    };
    static boolean fill(j_decompress_ptr info);
    static void skip(j_decompress_ptr info, long count);

    Source m_source {};
    std::vector<Piece> m_pieces;
    size_t m_next = 0;
};

} // namespace tk::jpeg
