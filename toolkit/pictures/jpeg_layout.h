#pragma once

#include <QByteArray>

#include <array>
#include <optional>
#include <vector>

namespace tk::jpeg {

/// A Huffman table as a DHT segment defines it: how many codes of each length, 1 to 16 bits,
/// then their symbols in code order.
struct HuffmanTable
{
    std::array<unsigned char, 16> counts {};
    std::vector<unsigned char> symbols;
};

/// A component as the scan codes it: its blocks in an MCU and the tables of their coefficients.
struct ScanComponent
{
    int h = 1;
    int v = 1;
    int dcTable = 0;
    int acTable = 0;
};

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
    /// which is looked for only in a file with restart markers (otherwise the data ends before
    /// the end marker that ends the file, or with the file).
    qsizetype entropyBegin = 0;
    qsizetype entropyEnd = 0;
    /// Where each restart marker of the scan lies (its 0xff), in order.
    std::vector<qsizetype> restarts;
    /// The components in the order of the scan, and the tables as they stand at the scan.
    std::vector<ScanComponent> components;
    std::array<std::optional<HuffmanTable>, 4> dcTables;
    std::array<std::optional<HuffmanTable>, 4> acTables;
};

/// The layout of a baseline (sequential, Huffman-coded, 8-bit) JPEG of one scan holding all its
/// components, whose restart markers, if it declares any, are all there in sequence; nothing
/// for any other file.
std::optional<Layout> baselineLayout(const QByteArray& bytes);

} // namespace tk::jpeg
