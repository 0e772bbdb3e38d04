#pragma once

#include <QByteArray>

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace tk::jpeg {

struct ErrorHandler
{
    jpeg_error_mgr manager; // first, so that the library's pointer is also ours
    std::jmp_buf jump;
    // Whether any warning fails the decode, not only a file cut short or corrupt entropy data.
    bool strict;
};

// Each scan of a progressive file is a pass over every block of its components, and a file may
// hold thousands of them in a few bytes each; no encoder writes nearly this many.
inline constexpr int maxScans = 100;

// One libjpeg decompressor. Every call into the library goes through a step function below
// that sets the jump target and holds no object with a destructor.
struct Decoder
{
    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    jpeg_decompress_struct info {};
    ErrorHandler error {};
    jpeg_progress_mgr progress {};
};

// Rows first to end of a picture whose scanlines start at `bits`.
struct Band
{
    unsigned char* bits;
    qsizetype bytesPerLine;
    JDIMENSION first, end;
};

// Reads the header of the file `source` gives (the bytes `bytes` hold when it gives nothing).
bool readHeader(
    Decoder& d, const QByteArray& bytes, bool keepExif, jpeg_source_mgr* source = nullptr);
// Output straight into 32-bit BGRX scanlines at a scale of `eighths` / 8.
bool configure(Decoder& d, int eighths);
// Starts the decode and skips the rows above `first`.
bool startBand(Decoder& d, JDIMENSION first);
// Decodes the band's rows up to `until`.
bool readRows(Decoder& d, const Band& band, JDIMENSION until);
// Reads the rows left, each into `row`, and on to the end of the file.
bool finish(Decoder& d, unsigned char* row);

} // namespace tk::jpeg
