#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

namespace tk::jpeg {

/// Where the parts of a baseline JPEG of one interleaved scan lie, for decoding it in bands.
struct Layout
{
    /// The segments a band of the picture needs before its own entropy data: SOI, the JFIF and
    /// Adobe markers (which give the colour space), the tables, the frame and the scan header.
    QByteArray header;
    /// Where the picture's height lies in `header`, big-endian in two bytes.
    qsizetype heightAt = 0;
    int width = 0;
    int height = 0;
    /// MCUs between restart markers; 0 without markers.
    int restartInterval = 0;
    int mcuHeight = 0; // in pixels
    int mcusPerRow = 0;
    int mcuRows = 0;
    /// The entropy-coded data of the scan: from just after its header to the marker after it,
    /// which is looked for only in a file with restart markers (the end of the file otherwise).
    qsizetype entropyBegin = 0;
    qsizetype entropyEnd = 0;
    /// Where each restart marker of the scan lies (its 0xff), in order.
    std::vector<qsizetype> restarts;
};

/// The layout of a baseline (sequential, Huffman-coded, 8-bit) JPEG of one scan holding all its
/// components, whose restart markers, if it declares any, are all there in sequence; nothing
/// for any other file.
std::optional<Layout> baselineLayout(const QByteArray& bytes);

} // namespace tk::jpeg
