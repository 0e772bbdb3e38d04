#include "support/byte_writer.h"
#include "support/icon_writer.h"
#include "support/jpeg_writer.h"
#include "support/memory_measure.h"
#include "toolkit/pictures/natural_size.h"
#include "toolkit/pictures/picture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <future>
#include <numeric>
#include <sys/stat.h>
#include <vector>

namespace {

using testing_support::appendU16;
using testing_support::appendU32;
using testing_support::filledIconEntry;
using testing_support::iconFile;
using testing_support::savedBytes;
using testing_support::withOrientation;

// A GIF whose frames each fill the screen with one colour. Literal 8-bit LZW codes with a clear
// code every 100 pixels keep the code width fixed, so no compressor is needed.
QByteArray gifBytes(int width, int height, const std::vector<QRgb>& frames)
{
    QByteArray out("GIF89a");
    appendU16(out, width);
    appendU16(out, height);
    out.append(char(0xf6)).append('\0').append('\0'); // 128-colour global table
    for (int i = 0; i < 128; ++i) {
        const QRgb c = i < int(frames.size()) ? frames[size_t(i)] : 0;
        out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    for (size_t f = 0; f < frames.size(); ++f) {
        out.append("\x21\xf9\x04\x04\x0a\x00\x00\x00", 8); // 0.1 s, keep the frame
        out.append(char(0x2c));
        appendU32(out, 0);
        appendU16(out, width);
        appendU16(out, height);
        out.append('\0').append(char(7));
        QByteArray codes;
        for (int i = 0; i < width * height; ++i) {
            if (i % 100 == 0)
                codes.append(char(0x80)); // clear
            codes.append(char(f));
        }
        codes.append(char(0x81)); // end of information
        for (qsizetype at = 0; at < codes.size(); at += 255) {
            const QByteArray block = codes.mid(at, 255);
            out.append(char(block.size())).append(block);
        }
        out.append('\0');
    }
    return out.append(';');
}

QByteArray bmpHeader(qint64 width, qint64 height)
{
    QByteArray out("BM");
    appendU32(out, 54);
    appendU32(out, 0);
    appendU32(out, 54);
    appendU32(out, 40);
    appendU32(out, width);
    appendU32(out, height);
    appendU16(out, 1);
    appendU16(out, 32);
    return out.append(24, '\0');
}

// Smooth colour fields with grain, which a JPEG codes much like a photograph.
QImage photoLike(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int grain = int(random.bounded(17U));
            image.setPixel(x, y,
                qRgb((x * 255 / width + grain) % 256, (y * 255 / height + grain) % 256,
                    (x + y) * 127 / (width + height) + grain));
        }
    }
    return image;
}

QByteArray jpegBytes(const QImage& image, int quality = 90, bool progressive = false)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image));
    return buffer.data();
}

// Four solid quarters, so that every turn and mirror of the picture looks different.
QImage quarters()
{
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            const QRgb colours[]
                = { qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255) };
            image.setPixel(x, y, colours[(y >= 16 ? 2 : 0) + (x >= 32 ? 1 : 0)]);
        }
    }
    return image;
}

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40
        && std::abs(qBlue(a) - qBlue(b)) < 40;
}

QByteArray segment(int marker, const QByteArray& payload)
{
    QByteArray out;
    out.append(char(0xff)).append(char(marker));
    appendU16(out, int(payload.size()) + 2, true);
    return out + payload;
}

// A Huffman table holding one symbol, coded as the single bit 0.
QByteArray oneSymbolTable(int tableClass, int symbol)
{
    QByteArray payload(1, char(tableClass << 4));
    payload.append(char(1)).append(15, '\0').append(char(symbol));
    return segment(0xc4, payload);
}

// Entropy-coded data from a string of '0' and '1', padded with ones, every 0xff byte stuffed.
QByteArray entropyData(QByteArray bits)
{
    bits.append((8 - bits.size() % 8) % 8, '1');
    QByteArray out;
    for (qsizetype at = 0; at < bits.size(); at += 8) {
        out.append(char(bits.mid(at, 8).toUInt(nullptr, 2)));
        if (out.endsWith('\xff'))
            out.append('\0');
    }
    return out;
}

QByteArray frame(int marker, int width, int height, int components)
{
    QByteArray payload(1, char(8));
    appendU16(payload, height, true);
    appendU16(payload, width, true);
    payload.append(char(components));
    for (int c = 1; c <= components; ++c)
        payload.append(char(c)).append(char(0x11)).append('\0');
    return segment(marker, payload);
}

QByteArray scanHeader(const std::vector<int>& components, int first, int last, int ah, int al)
{
    QByteArray payload(1, char(components.size()));
    for (int c : components)
        payload.append(char(c)).append('\0');
    payload.append(char(first)).append(char(last)).append(char(ah << 4 | al));
    return segment(0xda, payload);
}

const QByteArray jpegStart
    = QByteArray("\xff\xd8") + segment(0xdb, QByteArray(1, '\0') + QByteArray(64, '\1'));

// A flat progressive JPEG of one component (mid grey) or four (CMYK) with `scans` scans, built
// by hand so that a scan takes a few bytes: the DC scan codes each block's zero difference in one
// bit, each AC scan, over one coefficient of one component, all blocks as one run of empty
// blocks. The scans keep to a valid progression: the first scans of coefficients 1 to 63 at
// 1/2^13 of their precision, then their refinements, one bit at a time (882 a component).
QByteArray progressiveFlat(int side, int components, int scans)
{
    const int blocks = (side + 7) / 8 * ((side + 7) / 8);
    const int run = std::bit_width(unsigned(blocks)) - 1; // an EOBn symbol codes 2^n + n bits
    QByteArray runBits = "0" + QByteArray::number(blocks - (1 << run), 2).rightJustified(run, '0');
    std::vector<int> all(static_cast<size_t>(components));
    std::iota(all.begin(), all.end(), 1);
    QByteArray out = jpegStart + frame(0xc2, side, side, components) + oneSymbolTable(0, 0)
        + oneSymbolTable(1, run << 4) + scanHeader(all, 0, 0, 0, 0)
        + entropyData(QByteArray(blocks * components, '0'));
    for (int n = 0; n + 1 < scans; ++n) {
        const int pass = n / components, round = pass / 63, k = pass % 63 + 1;
        out += scanHeader({ n % components + 1 }, k, k, round == 0 ? 0 : 14 - round, 13 - round)
            + entropyData(runBits);
    }
    return out + "\xff\xd9";
}

// A mid-grey three-component baseline JPEG built by hand in one scan a component, each block a
// zero DC difference and an end of block (a bit each).
QByteArray scanPerComponentGrey(int width, int height)
{
    const int blocks = (width + 7) / 8 * ((height + 7) / 8);
    QByteArray out
        = jpegStart + frame(0xc0, width, height, 3) + oneSymbolTable(0, 0) + oneSymbolTable(1, 0);
    for (int c = 1; c <= 3; ++c)
        out += scanHeader({ c }, 0, 63, 0, 0) + entropyData(QByteArray(blocks * 2, '0'));
    return out + "\xff\xd9";
}

// How far the process's peak resident memory rises while `work` runs, in bytes; -1 when the
// peak cannot be reset.
qint64 peakRise(const std::function<void()>& work)
{
    const auto peak = [] {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return qint64(-1);
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').front().toLongLong() * 1024;
        }
        return qint64(-1);
    };
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
        return -1;
    reset.close();
    const qint64 before = peak();
    work();
    return before < 0 ? -1 : peak() - before;
}

class PictureLoad : public ::testing::Test
{
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString save(const QString& name, const QImage& image, const char* format)
    {
        QString path = m_dir.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

QImage filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST_F(PictureLoad, GoodFilesOfEveryTypeLoadAtTheirOwnSize)
{
    const QRgb orange = qRgb(240, 130, 20);
    struct Case
    {
        QString path;
        int width, height;
    };
    const Case cases[] = {
        { save(QStringLiteral("a.jpg"), filled(31, 17, orange), "jpg"), 31, 17 },
        { save(QStringLiteral("B.JPEG"), filled(1, 1, orange), "jpg"), 1, 1 },
        { save(QStringLiteral("gray.jpg"),
              filled(40, 30, orange).convertToFormat(QImage::Format_Grayscale8), "jpg"),
            40, 30 },
        { write(QStringLiteral("progressive.jpg"), jpegBytes(filled(77, 55, orange), 90, true)), 77,
            55 },
        { save(QStringLiteral("c.bmp"), filled(753, 513, orange), "bmp"), 753, 513 },
        { write(QStringLiteral("d.gif"), gifBytes(23, 9, { orange })), 23, 9 },
        { write(QStringLiteral("e.ico"), iconFile({ filledIconEntry(32, orange) })), 32, 32 },
        // Read by content, whatever the name says.
        { write(QStringLiteral("gif-named.bmp"), gifBytes(5, 4, { orange })), 5, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto picture = tk::LoadPicture(c.path);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->width(), c.width);
        EXPECT_EQ(picture->height(), c.height);
        EXPECT_TRUE(near(picture->image().pixel(0, 0),
            c.path.contains(QStringLiteral("gray")) ? qGray(orange) * 0x010101u | 0xff000000u
                                                    : orange));
    }
}

TEST_F(PictureLoad, GifShowsItsFirstFrame)
{
    const auto picture = tk::LoadPicture(
        write(QStringLiteral("anim.gif"), gifBytes(10, 10, { qRgb(255, 0, 0), qRgb(0, 0, 255) })));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->image().pixel(5, 5), qRgb(255, 0, 0));
}

TEST_F(PictureLoad, IconShowsItsLargestPicture)
{
    const auto picture = tk::LoadPicture(write(QStringLiteral("multi.ico"),
        iconFile({ filledIconEntry(16, qRgb(255, 0, 0)), filledIconEntry(48, qRgb(0, 255, 0)),
            filledIconEntry(32, qRgb(0, 0, 255)) })));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width(), 48);
    EXPECT_EQ(picture->height(), 48);
    EXPECT_EQ(picture->image().pixel(10, 10), qRgb(0, 255, 0));
}

// Large pictures are decoded in bands on several threads; every band must come out as Qt's
// single-threaded decoder makes it, also at the seams.
TEST_F(PictureLoad, LargeJpegMatchesQtsDecoderPixelForPixel)
{
    const QString file = write(QStringLiteral("photo.jpg"), jpegBytes(photoLike(2400, 1800), 92));
    const QImage expected = QImageReader(file).read().convertToFormat(QImage::Format_RGB32);
    for (int i = 0; i < 2; ++i) { // a second load reuses the first one's buffer
        const auto picture = tk::LoadPicture(file);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->image().convertToFormat(QImage::Format_RGB32), expected);
    }
}

TEST_F(PictureLoad, JpegAppearsInItsExifOrientation)
{
    const QByteArray plain = jpegBytes(quarters(), 95);
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const QString file = write(
            QStringLiteral("o%1.jpg").arg(orientation), withOrientation(plain, orientation));
        QImageReader reader(file);
        reader.setAutoTransform(true);
        const QImage expected = reader.read().convertToFormat(QImage::Format_RGB32);
        const auto picture = tk::LoadPicture(file);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->image().convertToFormat(QImage::Format_RGB32), expected);
    }
    // 6: turned right, so the bottom-left quarter (blue) comes to the top left.
    const auto turned = tk::LoadPicture(path(QStringLiteral("o6.jpg")));
    ASSERT_TRUE(turned.has_value());
    EXPECT_EQ(turned->width(), 32);
    EXPECT_EQ(turned->height(), 64);
    EXPECT_TRUE(near(turned->image().pixel(4, 4), qRgb(0, 0, 255)));
    EXPECT_TRUE(near(turned->image().pixel(27, 4), qRgb(255, 0, 0)));
}

// What a view was given of a picture's top rows before its decode ended.
struct FirstRowsSeen
{
    int calls = 0;
    QSize size;
    QImage rows;
};

std::optional<tk::Picture> decodeWatchingTopRows(
    const QByteArray& bytes, int rows, FirstRowsSeen& seen, QSize target = {})
{
    // Only the rows in place may be read while the rest is still being written.
    const tk::FirstRows first { rows, [&seen, rows](const QImage& image) {
                                   ++seen.calls;
                                   seen.size = image.size();
                                   seen.rows = image.copy(0, 0, image.width(), rows);
                               } };
    return tk::decodePicture(QStringLiteral("photo.jpg"), bytes, target, first);
}

TEST_F(PictureLoad, TheTopRowsOfALargeJpegAreGivenBeforeTheRestIsDecoded)
{
    const QByteArray photo = jpegBytes(photoLike(1800, 1400), 92);
    FirstRowsSeen seen;
    const auto picture = decodeWatchingTopRows(photo, 500, seen);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.size, QSize(1800, 1400));
    EXPECT_EQ(seen.rows, picture->image().copy(0, 0, 1800, 500));

    // A file that breaks off below those rows still gives nothing, after showing them.
    FirstRowsSeen cut;
    EXPECT_FALSE(decodeWatchingTopRows(photo.left(photo.size() * 4 / 5), 500, cut).has_value());
    EXPECT_EQ(cut.calls, 1);
    EXPECT_EQ(cut.rows, seen.rows);
}

TEST_F(PictureLoad, NoTopRowsAreGivenOfAPictureNotShownAsItsRowsAreDecoded)
{
    const QByteArray photo = jpegBytes(photoLike(1200, 900), 90);
    struct Case
    {
        const char* what;
        QByteArray bytes;
        int rows;
        QSize target;
    };
    const Case cases[] = {
        { "turned by its EXIF orientation", withOrientation(photo, 6), 300, {} },
        { "scaled after its decode", photo, 100, { 1000, 700 } },
        { "no taller than the rows the view shows", photo, 900, {} },
        { "no rows asked for", photo, 0, {} },
        { "not a JPEG", savedBytes(photoLike(300, 900), "BMP"), 300, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FirstRowsSeen seen;
        EXPECT_TRUE(decodeWatchingTopRows(c.bytes, c.rows, seen, c.target).has_value());
        EXPECT_EQ(seen.calls, 0);
    }
}

TEST_F(PictureLoad, SizedLoadGivesExactlyTheTargetSize)
{
    const QRgb teal = qRgb(20, 160, 150);
    struct Case
    {
        QString path;
        QSize target;
        QRgb topLeft;
    };
    const Case cases[] = {
        { save(QStringLiteral("big.jpg"), filled(800, 600, teal), "jpg"), { 100, 75 }, teal },
        { save(QStringLiteral("odd.jpg"), filled(800, 600, teal), "jpg"), { 99, 301 }, teal },
        { save(QStringLiteral("small.jpg"), filled(20, 10, teal), "jpg"), { 100, 75 }, teal },
        { save(QStringLiteral("big.bmp"), filled(640, 480, teal), "bmp"), { 64, 48 }, teal },
        { write(QStringLiteral("big.gif"), gifBytes(300, 200, { teal })), { 30, 20 }, teal },
        { write(QStringLiteral("o6.jpg"), withOrientation(jpegBytes(quarters(), 95), 6)),
            { 16, 32 }, qRgb(0, 0, 255) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto picture = tk::LoadPicture(c.path, c.target);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(QSize(picture->width(), picture->height()), c.target);
        EXPECT_TRUE(near(picture->image().pixel(1, 1), c.topLeft));
    }
}

TEST_F(PictureLoad, SizedLoadsOnManyThreadsAgree)
{
    const QString file = write(QStringLiteral("photo.jpg"), jpegBytes(photoLike(1600, 1200)));
    const auto single = tk::LoadPicture(file, QSize(160, 120));
    ASSERT_TRUE(single.has_value());
    std::vector<std::future<std::optional<tk::Picture>>> loads;
    loads.reserve(8);
    for (int i = 0; i < 8; ++i)
        loads.push_back(
            std::async(std::launch::async, [&] { return tk::LoadPicture(file, QSize(160, 120)); }));
    for (auto& load : loads) {
        const auto picture = load.get();
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->image(), single->image());
    }
}

TEST_F(PictureLoad, UnreadableFilesGiveNothing)
{
    const QByteArray jpeg = jpegBytes(photoLike(400, 300));
    // A format Qt reads that the program does not list.
    const QByteArray ppm = savedBytes(filled(10, 10, qRgb(1, 2, 3)), "ppm");
    ASSERT_TRUE(ppm.startsWith("P6"));
    QByteArray noise(4096, '\0');
    QRandomGenerator random(7);
    for (char& c : noise)
        c = char(random.bounded(256U));
    QDir(path({})).mkdir(QStringLiteral("folder.jpg"));
    ASSERT_EQ(mkfifo(QFile::encodeName(path(QStringLiteral("pipe.jpg"))).constData(), 0600), 0);
    const QString cases[] = {
        path(QStringLiteral("missing.jpg")),
        write(QStringLiteral("empty.jpg"), {}),
        write(QStringLiteral("half.jpg"), jpeg.left(jpeg.size() / 2)),
        write(QStringLiteral("header-only.jpg"), jpeg.left(700)),
        write(QStringLiteral("noisy-scan.jpg"), jpeg.left(700) + noise.left(100)),
        write(QStringLiteral("ppm.jpg"), ppm),
        write(QStringLiteral("noise.jpg"), noise),
        write(QStringLiteral("noise.bmp"), noise),
        write(QStringLiteral("noise.gif"), noise),
        write(QStringLiteral("noise.ico"), noise),
        write(QStringLiteral("noise.wmf"), noise),
        write(QStringLiteral("noise.emf"), noise),
        write(QStringLiteral("cut.gif"), gifBytes(50, 50, { qRgb(9, 9, 9) }).left(400)),
        path(QStringLiteral("folder.jpg")),
        path(QStringLiteral("pipe.jpg")),
        path({}),
        QStringLiteral("/dev/zero"),
    };
    for (const QString& file : cases) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(tk::LoadPicture(file).has_value());
        EXPECT_FALSE(tk::LoadPicture(file, QSize(40, 30)).has_value());
    }
}

// Refused from the header alone: there are no pixels in these files to decode.
TEST_F(PictureLoad, PicturesOverTheDecodedLimitGiveNothing)
{
    QByteArray jpeg = jpegBytes(filled(16, 16, qRgb(5, 5, 5)));
    const qsizetype frame = jpeg.indexOf("\xff\xc0");
    ASSERT_GT(frame, 0);
    jpeg[frame + 5] = jpeg[frame + 7] = char(0xea); // 60000 x 60000
    jpeg[frame + 6] = jpeg[frame + 8] = char(0x60);
    const QString cases[] = {
        write(QStringLiteral("huge.bmp"), bmpHeader(40000, 40000)),
        write(QStringLiteral("wide.bmp"), bmpHeader(1 << 20, 300)),
        write(QStringLiteral("huge.jpg"), jpeg),
    };
    for (const QString& file : cases) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(tk::LoadPicture(file).has_value());
        EXPECT_FALSE(tk::LoadPicture(file, QSize(40, 30)).has_value());
    }
}

// Each scan is a pass over all the blocks: a few bytes a scan could keep the loader busy for
// minutes, in the program's own decoder (grey) or in Qt's reader (CMYK).
TEST_F(PictureLoad, JpegOfTooManyScansGivesNothing)
{
    for (const int components : { 1, 4 }) {
        SCOPED_TRACE(components);
        const auto fine = tk::LoadPicture(write(
            QStringLiteral("%1-100.jpg").arg(components), progressiveFlat(256, components, 100)));
        ASSERT_TRUE(fine.has_value());
        EXPECT_EQ(fine->width(), 256);
        if (components == 1) {
            EXPECT_EQ(fine->image().pixel(100, 200), qRgb(128, 128, 128));
        }
        const QString many = write(
            QStringLiteral("%1-101.jpg").arg(components), progressiveFlat(256, components, 101));
        EXPECT_FALSE(tk::LoadPicture(many).has_value());
        EXPECT_FALSE(tk::LoadPicture(many, QSize(40, 30)).has_value());
    }
}

// Such a file is read whole into a buffer of all its coefficients before any row comes out, so
// bands on several threads would each hold a copy of that buffer. Decoded at half size, the
// picture itself is small beside it.
TEST_F(PictureLoad, JpegOfOneComponentAScanHoldsOneCopyOfItsCoefficients)
{
    if (!testing_support::memoryMeasured)
        GTEST_SKIP() << testing_support::memoryNotMeasured;
    const int width = 4096, height = 3072;
    const qint64 coefficients = qint64(width) * height * 3 * 2;
    const QSize half(width / 2, height / 2);
    const QString file = write(QStringLiteral("scans.jpg"), scanPerComponentGrey(width, height));
    std::optional<tk::Picture> picture;
    const qint64 rise = peakRise([&] { picture = tk::LoadPicture(file, half); });
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(QSize(picture->width(), picture->height()), half);
    EXPECT_EQ(picture->image().pixel(half.width() - 1, half.height() - 1), qRgb(128, 128, 128));
    if (rise < 0)
        GTEST_SKIP() << "the peak resident memory cannot be reset here";
    EXPECT_LT(rise, half.width() * half.height() * 4 + coefficients * 3 / 2);
}

QStringList suiteFiles(const QString& part)
{
    const QDir dir(QStringLiteral(LUMIVUE_SOURCE_DIR "/../shared/testdata/bmpsuite/") + part);
    QStringList files;
    for (const QString& name : dir.entryList({ QStringLiteral("*.bmp") }, QDir::Files))
        files.append(dir.filePath(name));
    return files;
}

TEST(BmpSuite, GoodFilesLoadAndOthersDoNotCrash)
{
    const QStringList good = suiteFiles(QStringLiteral("g"));
    if (good.isEmpty())
        GTEST_SKIP() << "BMP suite not found at " LUMIVUE_SOURCE_DIR "/../shared/testdata/bmpsuite";
    for (const QString& file : good) {
        SCOPED_TRACE(file.toStdString());
        const auto picture = tk::LoadPicture(file);
        ASSERT_TRUE(picture.has_value());
        EXPECT_GT(picture->width(), 0);
        EXPECT_GT(picture->height(), 0);
    }
    for (const QString& part : { QStringLiteral("b"), QStringLiteral("q") }) {
        for (const QString& file : suiteFiles(part)) {
            SCOPED_TRACE(file.toStdString());
            const auto picture = tk::LoadPicture(file, QSize(32, 32));
            if (picture) {
                EXPECT_EQ(picture->width(), 32);
            }
            tk::LoadPicture(file);
        }
    }
}

// The size the viewer scales to is the size a load gives, told by the header alone where it
// can be.
TEST_F(PictureLoad, NaturalSizeIsTheLoadedSize)
{
    const QRgb teal = qRgb(20, 140, 140);
    const QByteArray plain = jpegBytes(quarters(), 90);
    // A large segment before the frame header, as a camera's preview puts there.
    QByteArray preview("\xff\xe2", 2);
    appendU16(preview, 60002, true);
    preview.append(60000, 'p');
    std::vector<QString> files = {
        save(QStringLiteral("a.bmp"), filled(31, 17, teal), "bmp"),
        write(QStringLiteral("b.gif"), gifBytes(23, 9, { teal })),
        write(QStringLiteral("c.ico"),
            iconFile({ filledIconEntry(16, teal), filledIconEntry(48, teal),
                filledIconEntry(32, teal) })),
        write(QStringLiteral("progressive.jpg"), jpegBytes(filled(77, 55, teal), 90, true)),
        write(QStringLiteral("preview.jpg"), plain.left(2) + preview + plain.mid(2)),
        QStringLiteral(LUMIVUE_SOURCE_DIR "/samples/drawing.wmf"),
        QStringLiteral(LUMIVUE_SOURCE_DIR "/samples/drawing.emf"),
    };
    for (int orientation = 1; orientation <= 8; ++orientation) {
        files.push_back(
            write(QStringLiteral("o%1.jpg").arg(orientation), withOrientation(plain, orientation)));
    }
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const auto picture = tk::LoadPicture(file);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(tk::naturalSize(file), QSize(picture->width(), picture->height()));
    }
}

TEST_F(PictureLoad, NaturalSizeComesFromTheHeaderAndNothingFromAnUnreadableFile)
{
    // The header of a 6000 x 4000 photograph with no picture data after it: too short to load,
    // yet its size is known.
    const QByteArray header = jpegBytes(filled(16, 16, qRgb(1, 2, 3)), 90);
    QByteArray big = header.left(header.indexOf("\xff\xc0"));
    big.append("\xff\xc0\x00\x11\x08\x0f\xa0\x17\x70\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 19);
    big.append(QByteArray(512 << 10, '\0'));
    const QString photo = write(QStringLiteral("big.jpg"), big);
    EXPECT_FALSE(tk::LoadPicture(photo).has_value());
    EXPECT_EQ(tk::naturalSize(photo), QSize(6000, 4000));
    EXPECT_EQ(tk::naturalSize(write(QStringLiteral("turned.jpg"), withOrientation(big, 8))),
        QSize(4000, 6000));

    const QString unreadable[] = {
        path(QStringLiteral("missing.jpg")),
        write(QStringLiteral("empty.bmp"), {}),
        write(QStringLiteral("text.gif"), "not a picture"),
        write(QStringLiteral("cut.jpg"), header.left(40)),
        write(QStringLiteral("junk.wmf"), QByteArray(100, 'x')),
        folder(),
    };
    for (const QString& file : unreadable) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(tk::naturalSize(file).has_value());
    }
}

} // namespace
