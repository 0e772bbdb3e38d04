// Writes the seed inputs of the raster targets into the folder given first: small JPEGs of every
// kind the decoders handle, GIFs, icons, PNG, WebP, TIFF, HEIC and AVIF files made here, and
// every file of the folders given after it. Each goes in twice, at the natural size and at the
// thumbnail size.
#include "picture_input.h"
#include "tests/support/byte_writer.h"
#include "tests/support/gif_writer.h"
#include "tests/support/heif_writer.h"
#include "tests/support/icon_writer.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/tiff_writer.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace {

using testing_support::appendU16;
using testing_support::appendU32;
using testing_support::iconEntry;
using testing_support::iconFile;
using testing_support::savedBytes;

// An APP1 payload holding an orientation, in either byte order.
QByteArray exif(int orientation, bool bigEndian)
{
    // The length is given because the literal holds NUL bytes that a plain string constructor
    // would stop at. Everything after these six bytes is a small TIFF structure, 26 bytes long.
    QByteArray out("Exif\0\0", 6);
    out.append(bigEndian ? "MM" : "II");
    appendU16(out, 42, bigEndian);
    // Offsets count from the byte-order mark, not from the start of the payload: two bytes of
    // mark, two of the number 42 and four of this offset put the directory at 8.
    appendU32(out, 8, bigEndian);
    appendU16(out, 1, bigEndian);
    // The directory's one entry: tag 0x0112 (orientation), type 3 (a 16-bit number), count 1.
    appendU16(out, 0x0112, bigEndian);
    appendU16(out, 3, bigEndian);
    appendU32(out, 1, bigEndian);
    appendU16(out, orientation, bigEndian);
    // A value shorter than four bytes sits at the front of its four-byte field in either byte
    // order, so the padding follows the orientation. The zero after it says that no further
    // directory comes.
    appendU16(out, 0, bigEndian);
    appendU32(out, 0, bigEndian);
    return out;
}

// One row of the table below, filled by position: moving or inserting a field shifts the meaning
// of every row that reaches past it.
struct Jpeg
{
    const char* name;
    int width, height;
    // The space of the samples handed to libjpeg, then the one written to the file. The pair must
    // be a conversion libjpeg has, such as RGB to YCbCr or CMYK to YCCK, or no conversion at all.
    J_COLOR_SPACE input = JCS_RGB;
    J_COLOR_SPACE stored = JCS_YCbCr;
    // Sampling factors of the first component; encode() applies them only when the stored space is
    // YCbCr or YCCK.
    int hSampling = 2, vSampling = 2;
    bool progressive = false;
    bool arithmetic = false;
    // Restart interval in rows of MCUs; 0 writes no restart markers.
    int restartRows = 0;
    int orientation = 0; // 0: no EXIF segment
    int quality = 75;
};

// Takes an input space, not a stored one: YCCK, which the table uses only for storing, would count
// as 3.
int componentsOf(J_COLOR_SPACE space)
{
    return space == JCS_GRAYSCALE ? 1 : space == JCS_CMYK ? 4 : 3;
}

// Smooth fields with a little texture, so that the entropy data holds AC coefficients.
std::vector<JSAMPLE> pixels(const Jpeg& kind)
{
    const int components = componentsOf(kind.input);
    std::vector<JSAMPLE> out(size_t(kind.width) * size_t(kind.height) * size_t(components));
    size_t at = 0;
    for (int y = 0; y < kind.height; ++y) {
        for (int x = 0; x < kind.width; ++x) {
            // Each channel climbs at its own rate and wraps at 256, and a checkerboard of 8-pixel
            // squares adds 24. In a 67x41 picture, x = 2, y = 8, c = 1 gives 15 + 49 + 24 = 88.
            // The samples are interleaved row by row, the layout encode() steps through with its
            // stride.
            for (int c = 0; c < components; ++c)
                out[at++] = JSAMPLE(
                    (x * (c + 1) * 255 / kind.width + y * 255 / kind.height + ((x ^ y) & 8) * 3)
                    & 0xff);
        }
    }
    return out;
}

QByteArray encode(const Jpeg& kind)
{
    const std::vector<JSAMPLE> data = pixels(kind);
    const int components = componentsOf(kind.input);
    const size_t stride = size_t(kind.width) * size_t(components);
    return testing_support::writeJpeg(
        kind.width, kind.height, kind.input, components,
        [&kind](jpeg_compress_struct& info) {
            // Must come before the sampling factors and the progression: it resets every
            // component's factors, and the progressive scan script is built from the number of
            // components set here.
            jpeg_set_colorspace(&info, kind.stored);
            jpeg_set_quality(&info, kind.quality, TRUE);
            // The two chroma components keep the 1x1 that jpeg_set_colorspace gave them, so 2x1
            // here means 4:2:2 and 4x1 means 4:1:1.
            if (kind.stored == JCS_YCbCr || kind.stored == JCS_YCCK) {
                info.comp_info[0].h_samp_factor = kind.hSampling;
                info.comp_info[0].v_samp_factor = kind.vSampling;
            }
            if (kind.progressive)
                jpeg_simple_progression(&info);
            info.arith_code = kind.arithmetic ? TRUE : FALSE;
            // libjpeg turns rows into MCUs itself: "banded" is 2048 wide with MCUs of 16 pixels,
            // 128 to a row, so its 4 rows make an interval of 512.
            info.restart_in_rows = kind.restartRows;
        },
        [&](int y) { return data.data() + size_t(y) * stride; },
        [&kind](jpeg_compress_struct& info) {
            if (!kind.orientation)
                return;
            // Even orientations are written big-endian and odd ones little-endian, so the table's
            // 2 to 8 exercise both byte orders.
            const QByteArray app1 = exif(kind.orientation, kind.orientation % 2 == 0);
            jpeg_write_marker(&info, JPEG_APP0 + 1,
                reinterpret_cast<const JOCTET*>(app1.constData()), unsigned(app1.size()));
        });
}

// Rows give only the leading fields they need and leave the rest at the defaults. The name becomes
// the seed's file name, so it must be unique: a repeated one would overwrite the earlier seed.
const Jpeg jpegs[] = {
    { "baseline-420", 67, 41 },
    { "baseline-444", 33, 17, JCS_RGB, JCS_YCbCr, 1, 1 },
    { "baseline-422", 40, 24, JCS_RGB, JCS_YCbCr, 2, 1 },
    { "baseline-440", 24, 40, JCS_RGB, JCS_YCbCr, 1, 2 },
    { "baseline-411", 70, 20, JCS_RGB, JCS_YCbCr, 4, 1 },
    { "rgb", 20, 20, JCS_RGB, JCS_RGB, 1, 1 },
    { "grey", 45, 30, JCS_GRAYSCALE, JCS_GRAYSCALE },
    { "cmyk", 30, 20, JCS_CMYK, JCS_CMYK },
    { "ycck", 30, 20, JCS_CMYK, JCS_YCCK },
    { "progressive", 64, 48, JCS_RGB, JCS_YCbCr, 2, 2, true },
    { "progressive-grey", 50, 31, JCS_GRAYSCALE, JCS_GRAYSCALE, 1, 1, true },
    { "arithmetic", 48, 32, JCS_RGB, JCS_YCbCr, 2, 2, false, true },
    { "arithmetic-progressive", 48, 32, JCS_RGB, JCS_YCbCr, 2, 2, true, true },
    { "restarts", 80, 64, JCS_RGB, JCS_YCbCr, 2, 2, false, false, 1 },
    { "restarts-444", 48, 40, JCS_RGB, JCS_YCbCr, 1, 1, false, false, 2 },
    { "restarts-422", 72, 41, JCS_RGB, JCS_YCbCr, 2, 1, false, false, 1 },
    { "restarts-grey", 40, 57, JCS_GRAYSCALE, JCS_GRAYSCALE, 1, 1, false, false, 1 },
    { "restarts-progressive", 80, 64, JCS_RGB, JCS_YCbCr, 2, 2, true, false, 1 },
    // Large enough to be decoded in bands on several threads, yet small as a file.
    { "banded", 2048, 1152, JCS_RGB, JCS_YCbCr, 2, 2, false, false, 4, 0, 10 },
    { "banded-grey", 1800, 1400, JCS_GRAYSCALE, JCS_GRAYSCALE, 1, 1, false, false, 0, 6, 10 },
    { "banded-444", 1500, 1500, JCS_RGB, JCS_YCbCr, 1, 1, false, false, 0, 0, 10 },
    { "banded-422", 1700, 1300, JCS_RGB, JCS_YCbCr, 2, 1, false, false, 0, 0, 10 },
    { "banded-440", 1300, 1700, JCS_RGB, JCS_YCbCr, 1, 2, false, false, 2, 0, 10 },
    { "banded-411", 2100, 1100, JCS_RGB, JCS_YCbCr, 4, 1, false, false, 0, 0, 10 },
    { "orientation-2", 32, 16, JCS_RGB, JCS_YCbCr, 2, 2, false, false, 0, 2 },
    { "orientation-3", 32, 16, JCS_RGB, JCS_YCbCr, 2, 2, false, false, 0, 3 },
    { "orientation-4", 32, 16, JCS_RGB, JCS_YCbCr, 2, 2, false, false, 0, 4 },
    { "orientation-5", 32, 16, JCS_RGB, JCS_YCbCr, 2, 2, false, false, 0, 5 },
    { "orientation-6", 31, 17, JCS_RGB, JCS_YCbCr, 2, 2, false, false, 0, 6 },
    { "orientation-7", 32, 16, JCS_RGB, JCS_YCbCr, 2, 2, true, false, 0, 7 },
    { "orientation-8", 32, 16, JCS_GRAYSCALE, JCS_GRAYSCALE, 1, 1, false, false, 0, 8 },
};

// A GIF of (x + y) % 16 stripes with literal 8-bit LZW codes; a clear code every 100 pixels
// keeps the code width fixed.
QByteArray gif(int width, int height, int frames, bool interlaced, bool localTable)
{
    QByteArray out("GIF89a");
    appendU16(out, width);
    appendU16(out, height);
    // 0xf6 announces a global table; its low three bits, 6, mean 2^7 = 128 colours, the number of
    // entries built below.
    out.append(char(localTable ? 0x00 : 0xf6)).append('\0').append('\0');
    QByteArray table;
    for (int i = 0; i < 128; ++i)
        table.append(char(i * 2)).append(char(255 - i * 2)).append(char(i * 37));
    if (!localTable)
        out.append(table);
    for (int f = 0; f < frames; ++f) {
        out.append("\x21\xf9\x04\x05\x0a\x00\x03\x00", 8); // 0.1 s, colour 3 transparent
        out.append(char(0x2c));
        appendU32(out, 0);
        appendU16(out, width);
        appendU16(out, height);
        // 0x86 announces a local table of the same 128 colours, and 0x40 marks the rows as
        // interlaced.
        out.append(char((localTable ? 0x86 : 0) | (interlaced ? 0x40 : 0)));
        if (localTable)
            out.append(table);
        // A minimum code size of 7 makes 0x80 the clear code and 0x81 the end code, with codes
        // starting at 8 bits, so each one is exactly a byte.
        out.append(char(7));
        QByteArray codes;
        for (int i = 0; i < width * height; ++i) {
            // The decoder adds a table entry for each code after the first, starting at 130. A
            // hundred pixels take it to 229, short of the 256 at which codes would widen to 9
            // bits.
            if (i % 100 == 0)
                codes.append(char(0x80));
            codes.append(char((i % width + i / width + f) % 16));
        }
        codes.append(char(0x81));
        // A data block holds at most 255 bytes after its length byte. A 16x16 frame has 256
        // pixels, 3 clear codes and an end code: 260 bytes, split into 255 and 5.
        for (qsizetype at = 0; at < codes.size(); at += 255) {
            const QByteArray block = codes.mid(at, 255);
            out.append(char(block.size())).append(block);
        }
        // The empty block ends the frame's image data.
        out.append('\0');
    }
    return out.append(';');
}

// Alpha is x * 4, which stays within a byte up to a side of 64 (63 * 4 = 252).
QImage stripes(int side, QImage::Format format)
{
    QImage image(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, qRgba(x * 255 / side, y * 255 / side, (x ^ y) & 0xff, x * 4));
    }
    QImage converted = image.convertToFormat(format);
    // The bytes past a row's last pixel are left as the allocation found them, and a BMP
    // carries them; cleared, they make each seed the same bytes on every run.
    const qsizetype used = (qsizetype(side) * converted.depth() + 7) / 8;
    // A 24-pixel Mono row uses 3 of its 4 bytes, so one is cleared; a 48-pixel RGB888 row fills
    // its 144 bytes and none is.
    for (int y = 0; y < side; ++y)
        std::fill(converted.scanLine(y) + used, converted.scanLine(y) + converted.bytesPerLine(),
            uchar(0));
    return converted;
}

// The loop index goes both into the file name and, through pictureInput(), into the selector byte:
// "0-" seeds load at the natural size, "1-" seeds at 64x48. An existing file of the same name is
// replaced.
bool put(const QDir& out, const QString& name, const QByteArray& file)
{
    for (size_t size = 0; size < 2; ++size) {
        QFile seed(out.filePath(QStringLiteral("%1-%2").arg(size).arg(name)));
        if (!seed.open(QIODevice::WriteOnly) || seed.write(fuzz::pictureInput(size, file)) < 0)
            return false;
    }
    return true;
}

// GIFs whose frames are placed, timed and disposed in each way the reader composes them.
QByteArray composedGif(bool interlaced)
{
    using testing_support::GifFrame;
    std::vector<GifFrame> frames;
    // The frames step diagonally and overlap; the last covers x 15 to 26 and y 10 to 18, inside
    // the 30x20 canvas. As k + 1 is never a multiple of 7, every frame uses all the indices 0 to
    // 6, in a different order.
    for (int k = 0; k < 6; ++k) {
        GifFrame f;
        f.rect = QRect(k * 3, k * 2, 12, 9);
        for (int i = 0; i < 12 * 9; ++i)
            f.indices.push_back(quint8((i * (k + 1)) % 7));
        // The delays come out as 0, 1, 0, 3, 4, 0 and the disposals as 0, 1, 2, 3, 0, 1, so each
        // disposal method is followed by another frame that shows its effect.
        f.delay = k % 3 == 2 ? 0 : k;
        f.disposal = k % 4;
        f.transparent = k % 2 ? 3 : -1;
        f.interlaced = interlaced;
        if (k == 4)
            f.colours = { qRgb(9, 9, 9), qRgb(200, 10, 10), qRgb(10, 200, 10), qRgb(10, 10, 200) };
        frames.push_back(f);
    }
    return testing_support::gifFile(QSize(30, 20),
        { qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0),
            qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(255, 255, 255) },
        frames, interlaced ? 0 : 2);
}

bool putToday(const QDir& out)
{
    using testing_support::TiffPage;
    const QImage picture = stripes(40, QImage::Format_ARGB32);
    // Results are gathered with &=, which does not short-circuit: a seed that fails does not keep
    // the later ones from being written.
    bool ok = put(out, QStringLiteral("composed.gif"), composedGif(false));
    ok &= put(out, QStringLiteral("composed-interlaced.gif"), composedGif(true));
    ok &= put(out, QStringLiteral("alpha.png"), savedBytes(picture, "PNG"));
    ok &= put(out, QStringLiteral("grey.png"),
        savedBytes(picture.convertToFormat(QImage::Format_Grayscale16), "PNG"));
    ok &= put(out, QStringLiteral("lossy.webp"), savedBytes(picture, "WEBP"));
    ok &= put(out, QStringLiteral("qt.tif"), savedBytes(picture, "TIFF"));
    ok &= put(out, QStringLiteral("pages.tif"),
        testing_support::tiffFile({ { { 9, 7 }, qRgb(1, 2, 3), 6 },
            { { 5, 5 }, qRgb(200, 100, 0), 1, 16 }, { { 4, 3 }, qRgb(9, 90, 9), 1, 8, true } }));
    for (const bool avif : { false, true }) {
        // A format that cannot be encoded here is skipped without counting as a failure, so the
        // set of seeds can differ between machines.
        if (!testing_support::canEncodeHeif(avif))
            continue;
        testing_support::HeifPicture heif;
        heif.size = QSize(48, 32);
        heif.colour = qRgb(30, 140, 200);
        heif.avif = avif;
        heif.thumbnail = 16;
        heif.orientation = 5;
        ok &= put(out, avif ? QStringLiteral("a.avif") : QStringLiteral("a.heic"),
            testing_support::heifFile(heif));
    }
    return ok;
}

bool putMade(const QDir& out)
{
    bool ok = true;
    for (const Jpeg& kind : jpegs)
        ok &= put(out, QLatin1String(kind.name) + QLatin1String(".jpg"), encode(kind));
    ok &= put(out, QStringLiteral("still.gif"), gif(37, 23, 1, false, false));
    ok &= put(out, QStringLiteral("interlaced.gif"), gif(20, 33, 1, true, false));
    ok &= put(out, QStringLiteral("frames.gif"), gif(16, 16, 3, false, true));
    ok &= put(out, QStringLiteral("qt.ico"), savedBytes(stripes(32, QImage::Format_ARGB32), "ico"));
    // Four images of different side and depth in one icon: 8, 24, 1 and 32 bits a pixel.
    ok &= put(out, QStringLiteral("several.ico"),
        iconFile({ iconEntry(stripes(16, QImage::Format_Indexed8), false),
            iconEntry(stripes(48, QImage::Format_RGB888), false),
            iconEntry(stripes(24, QImage::Format_Mono), false),
            iconEntry(stripes(64, QImage::Format_ARGB32), true) }));
    // Unlike the steps above, this one is skipped once any of them has failed.
    return ok && putToday(out);
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the application object is built, because its constructor loads the platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built before the arguments are counted: Qt takes its own options out of argc and argv,
    // leaving the folders.
    const QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT [FOLDER...]\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = out.mkpath(QStringLiteral(".")) && putMade(out);
    for (int i = 2; i < argc; ++i) {
        const QDir folder(QString::fromLocal8Bit(argv[i]));
        // Keeps files of the same name from different folders apart: x.jpg in photos becomes
        // 0-photos-x.jpg and 1-photos-x.jpg. Folders that share their last name share the prefix
        // too, and the later file wins.
        const QString prefix = folder.dirName() + QLatin1Char('-');
        // Subfolders are not entered, and a folder that does not exist lists nothing, which is not
        // counted as a failure.
        for (const QString& name : folder.entryList(QDir::Files)) {
            QFile file(folder.filePath(name));
            ok &= file.open(QIODevice::ReadOnly) && put(out, prefix + name, file.readAll());
        }
    }
    return ok ? 0 : 1;
}
