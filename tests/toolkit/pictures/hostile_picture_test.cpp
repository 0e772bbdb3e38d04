// Pictures whose headers promise little and whose decoding takes much: what a thumbnail page of
// them and a single one cost, measured as the peak memory of a process that reads them.
#include "support/hostile_pictures.h"
#include "support/jpeg_writer.h"
#include "support/memory_measure.h"
#include "toolkit/pictures/picture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace {

using testing_support::appendU16;
using testing_support::appendU32;
using testing_support::iconWithPng;
using testing_support::screenGif;

enum class Jpeg {
    Baseline444,
    Progressive444,
    ProgressiveArithmetic444,
    ProgressiveCmyk,
    BaselineCmyk
};

// A JPEG of side x side pixels, all of one grey.
QByteArray greyJpeg(Jpeg kind, int side)
{
    const bool cmyk = kind == Jpeg::ProgressiveCmyk || kind == Jpeg::BaselineCmyk;
    const std::vector<JSAMPLE> row(size_t(side * (cmyk ? 4 : 3)), 90);
    return testing_support::writeJpeg(
        side, side, cmyk ? JCS_CMYK : JCS_RGB, cmyk ? 4 : 3,
        [kind](jpeg_compress_struct& info) {
            for (int c = 0; c < info.num_components; ++c)
                info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
            if (kind != Jpeg::BaselineCmyk && kind != Jpeg::Baseline444)
                jpeg_simple_progression(&info);
            info.arith_code = kind == Jpeg::ProgressiveArithmetic444 ? TRUE : FALSE;
        },
        [&row](int) { return row.data(); });
}

// A JPEG encoded at 16 x 16 whose frame header then claims width x height: its few bytes of
// scan data run out long before the picture is complete.
QByteArray claimingJpeg(Jpeg kind, int width, int height)
{
    QByteArray out = greyJpeg(kind, 16);
    for (qsizetype at = 2; at + 9 < out.size();) {
        const auto marker = quint8(out[at + 1]);
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xcc) {
            out[at + 5] = char(height >> 8);
            out[at + 6] = char(height);
            out[at + 7] = char(width >> 8);
            out[at + 8] = char(width);
            break;
        }
        at += 2 + (quint8(out[at + 2]) << 8 | quint8(out[at + 3]));
    }
    return out;
}

// The JPEG with its first scan repeated until it holds `scans` of them: each repeat is one more
// pass over every block.
QByteArray withScans(const QByteArray& jpeg, int scans)
{
    int held = 0;
    for (qsizetype at = 0; (at = jpeg.indexOf("\xff\xda", at)) >= 0; at += 2)
        ++held;
    const qsizetype first = jpeg.indexOf("\xff\xda");
    qsizetype end = first + 2 + (quint8(jpeg[first + 2]) << 8 | quint8(jpeg[first + 3]));
    // The entropy-coded data holds 0xff only before 0x00 or a restart marker.
    for (; end + 1 < jpeg.size(); ++end) {
        const auto next = quint8(jpeg[end + 1]);
        if (quint8(jpeg[end]) == 0xff && next != 0x00 && (next < 0xd0 || next > 0xd7))
            break;
    }
    QByteArray out = jpeg.left(end);
    for (int i = held; i < scans; ++i)
        out += jpeg.mid(first, end - first);
    return out + jpeg.mid(end);
}

void appendRecordHeader(QByteArray& out, quint32 type, quint32 size)
{
    appendU32(out, type);
    appendU32(out, size);
}

void appendFloat(QByteArray& out, float value)
{
    appendU32(out, std::bit_cast<quint32>(value));
}

// The JPEG and zeros up to the next four-byte step, as records keep them.
QByteArray padded(const QByteArray& bytes)
{
    return bytes + QByteArray((4 - bytes.size() % 4) % 4, '\0');
}

// An EMF of about 100 x 100 pixels holding the given records.
QByteArray emf(const QByteArray& records)
{
    QByteArray end;
    appendRecordHeader(end, 14, 20);
    for (const qint64 v : { 0, 16, 20 })
        appendU32(end, v);

    QByteArray out;
    appendRecordHeader(out, 1, 88);
    for (const qint64 v : { 0, 0, 99, 99, 0, 0, 2645, 2645 }) // bounds, frame in 1/100 mm
        appendU32(out, v);
    appendU32(out, 0x464d4520);
    appendU32(out, 0x10000);
    appendU32(out, 88 + records.size() + end.size());
    appendU32(out, 3);
    appendU32(out, 1); // handles, reserved
    for (const qint64 v : { 0, 0, 0, 960, 960, 254, 254 }) // no description nor palette;
        appendU32(out, v); // device pixels and millimetres
    return out + records + end;
}

// A StretchDIBits record that draws a JPEG over the whole picture, the bitmap's header claiming
// 1 x 1 pixels whatever the JPEG holds.
QByteArray stretchedJpeg(const QByteArray& jpeg)
{
    const QByteArray bits = padded(jpeg);
    QByteArray out;
    appendRecordHeader(out, 81, quint32(80 + 40 + bits.size()));
    for (const qint64 v : { 0, 0, 99, 99 }) // bounds
        appendU32(out, v);
    for (const qint64 v : { 0, 0, 0, 0, 16, 16 }) // destination, source place and size
        appendU32(out, v);
    for (const qint64 v : { qint64(80), qint64(40), qint64(120), jpeg.size() })
        appendU32(out, v);
    appendU32(out, 0); // colours: RGB
    appendU32(out, 0x00cc0020); // copy
    appendU32(out, 100);
    appendU32(out, 100);
    for (const qint64 v : { 40, 1, 1 }) // the bitmap header: size, width, height
        appendU32(out, v);
    appendU16(out, 1);
    appendU16(out, 0);
    for (const qint64 v : { qint64(4), jpeg.size(), qint64(0), qint64(0), qint64(0), qint64(0) })
        appendU32(out, v); // JPEG compression
    return out + bits;
}

void appendPlusRecord(QByteArray& out, quint16 type, quint16 flags, const QByteArray& data)
{
    appendU16(out, type);
    appendU16(out, flags);
    appendU32(out, 12 + data.size());
    appendU32(out, data.size());
    out += data;
}

// A comment record of EMF+ records that draw a JPEG, held as a compressed bitmap whose header
// claims 1 x 1 pixels, over the whole picture.
QByteArray plusJpeg(const QByteArray& jpeg)
{
    QByteArray header;
    for (const qint64 v : { 0xdbc01002LL, 0LL, 96LL, 96LL }) // version, flags, resolution
        appendU32(header, v);
    QByteArray image;
    for (const qint64 v :
        { 0xdbc01002LL, 1LL, 1LL, 1LL, 4LL, 0x0026200aLL, 1LL }) // a compressed bitmap
        appendU32(image, v);
    image += padded(jpeg);
    QByteArray draw;
    appendU32(draw, 0); // no image attributes
    appendU32(draw, 2); // source in pixels
    for (const float v : { 0.f, 0.f, 16.f, 16.f, 0.f, 0.f, 100.f, 100.f })
        appendFloat(draw, v);

    QByteArray records;
    appendPlusRecord(records, 0x4001, 0, header);
    appendPlusRecord(records, 0x4008, 0x0500, image); // image object 0
    appendPlusRecord(records, 0x401a, 0, draw); // of object 0
    appendPlusRecord(records, 0x4002, 0, {});
    QByteArray out;
    appendRecordHeader(out, 70, quint32(16 + records.size()));
    appendU32(out, quint32(4 + records.size()));
    appendU32(out, 0x2b464d45);
    return out + records;
}

struct Reading
{
    int loaded = -1;
    long long peakKib = 0;
};

// Reads the files in a process of its own: as one page of thumbnails, or each at full size.
Reading readInChild(const QStringList& files, QSize thumbnail)
{
    QProcess child;
    // Under AddressSanitizer freed memory is held back a while to catch late uses of it; the
    // child's memory is what is measured, so it gives freed memory back at once.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QStringList asan = environment.value(QStringLiteral("ASAN_OPTIONS"))
                           .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    asan << QStringLiteral("quarantine_size_mb=0")
         << QStringLiteral("thread_local_quarantine_size_kb=0");
    environment.insert(QStringLiteral("ASAN_OPTIONS"), asan.join(QLatin1Char(':')));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(LUMIVUE_BINARY_DIR "/tests/picture_peak"),
        QStringList { QString::number(thumbnail.width()), QString::number(thumbnail.height()) }
            + files);
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return {};
    Reading reading;
    std::sscanf(
        child.readAllStandardOutput().constData(), "%d %lld", &reading.loaded, &reading.peakKib);
    return reading;
}

const QSize thumbnail(121, 105);

qint64 baselineKib()
{
    static const qint64 baseline = readInChild({}, thumbnail).peakKib;
    return baseline;
}

QStringList writeCopies(
    const QTemporaryDir& dir, const QString& name, const QByteArray& bytes, int count)
{
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path = dir.filePath(QStringLiteral("%1-%2").arg(i).arg(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        files.append(path);
    }
    return files;
}

struct Hostile
{
    const char* name;
    QByteArray bytes;
};

// Each of these takes 55 to 75 MB to decode, more than half the page's budget, so the pictures
// of a page are read two at a time; a reader that believed the headers would read them all at
// once. (A GIF or an icon's PNG that large is no thumbnail at all: see below.)
TEST(HostilePicture, PageOfTwelveCostsAboutTwoOfThem)
{
    if (!testing_support::memoryMeasured)
        GTEST_SKIP() << testing_support::memoryNotMeasured;
    const std::vector<Hostile> cases {
        { "progressive.jpg", claimingJpeg(Jpeg::ProgressiveArithmetic444, 3072, 3072) },
        { "cmyk.jpg", claimingJpeg(Jpeg::ProgressiveCmyk, 3072, 3072) },
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir dir;
        const QStringList page = writeCopies(dir, QString::fromLatin1(c.name), c.bytes, 12);
        const Reading one = readInChild(page.mid(0, 1), thumbnail);
        const Reading twelve = readInChild(page, thumbnail);
        ASSERT_GE(one.loaded, 0);
        ASSERT_GE(twelve.loaded, 0);
        const qint64 oneKib = one.peakKib - baselineKib();
        EXPECT_GT(oneKib, 40 << 10) << "the fixture no longer takes what it should";
        EXPECT_LT(twelve.peakKib - baselineKib(), oneKib * 5 / 2)
            << "one " << oneKib << " KiB, twelve " << twelve.peakKib - baselineKib() << " KiB";
    }
}

// A GIF, a BMP or an icon's PNG is decoded whole whatever the target. Its thumbnail is refused
// when that decode would take more than 64 MB, before anything is allocated, so that a page of
// twelve costs next to nothing where it took gigabytes; smaller ones are read as before.
TEST(HostilePicture, ThumbnailsOfPicturesDecodedWholeHaveALimitOfTheirOwn)
{
    if (!testing_support::memoryMeasured)
        GTEST_SKIP() << testing_support::memoryNotMeasured;
    struct Case
    {
        Hostile picture;
        bool read;
    };
    const Case cases[] = {
        { { "screen 16000.gif", screenGif(16000, 16000) }, false },
        { { "png 16000.ico",
              testing_support::iconFile(
                  { { 256, 256, 0, 32, testing_support::claimingPng(16000, 16000) } }) },
            false },
        { { "screen 4096.gif", screenGif(4096, 4096) }, false },
        { { "png 4096.ico", iconWithPng(4096) }, false },
        { { "screen 2000.gif", screenGif(2000, 2000) }, true },
        { { "screen 3000x2000.gif", screenGif(3000, 2000) }, true },
        { { "png 2000.ico", iconWithPng(2000) }, true },
    };
    for (const auto& [picture, read] : cases) {
        SCOPED_TRACE(picture.name);
        const QTemporaryDir dir;
        const QStringList page
            = writeCopies(dir, QString::fromLatin1(picture.name), picture.bytes, 12);
        const Reading twelve = readInChild(page, thumbnail);
        EXPECT_EQ(twelve.loaded, read ? 12 : 0);
        EXPECT_LT(twelve.peakKib - baselineKib(), (read ? 64 : 16) << 10);
        if (read) {
            EXPECT_EQ(readInChild(page.mid(0, 1), QSize()).loaded, 1); // at full size too
        }
    }
}

// Decoding these would take 1.9 to 3.1 GB, far over the 1 GiB a picture may take, although
// each picture alone is within it: they are refused before anything is allocated, at full
// size and as thumbnails alike.
TEST(HostilePicture, OverTheLimitIsRefusedBeforeItsBuffersAreTaken)
{
    if (!testing_support::memoryMeasured)
        GTEST_SKIP() << testing_support::memoryNotMeasured;
    const std::vector<Hostile> cases {
        { "progressive.jpg", claimingJpeg(Jpeg::ProgressiveArithmetic444, 14000, 14000) },
        { "cmyk.jpg", claimingJpeg(Jpeg::ProgressiveCmyk, 16000, 16000) },
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir dir;
        const QStringList file = writeCopies(dir, QString::fromLatin1(c.name), c.bytes, 1);
        for (const QSize size : { QSize(), thumbnail }) {
            const Reading reading = readInChild(file, size);
            EXPECT_EQ(reading.loaded, 0);
            EXPECT_LT(reading.peakKib - baselineKib(), 32 << 10);
        }
    }
}

// A CMYK JPEG is decoded at a reduced scale for a thumbnail, as the program's own decoder
// does with the other JPEGs: a page of large ones costs little.
TEST(HostilePicture, CmykThumbnailsAreDecodedSmall)
{
    if (!testing_support::memoryMeasured)
        GTEST_SKIP() << testing_support::memoryNotMeasured;
    const QTemporaryDir dir;
    const QStringList page = writeCopies(
        dir, QStringLiteral("cmyk.jpg"), claimingJpeg(Jpeg::BaselineCmyk, 8000, 8000), 12);
    const Reading reading = readInChild(page, thumbnail);
    EXPECT_EQ(reading.loaded, 12);
    EXPECT_LT(reading.peakKib - baselineKib(), 48 << 10);
}

// A JPEG inside a metafile is read as a JPEG file is: its own header's size counts, whatever the
// bitmap header around it says, and so do its scans. Those refused leave the metafile drawn
// without them.
TEST(HostilePicture, JpegInsideAMetafileMeetsTheLimitsOfAJpegFile)
{
    const QByteArray small = claimingJpeg(Jpeg::Progressive444, 16, 16);
    struct Case
    {
        const char* name;
        QByteArray jpeg;
        bool drawnByStretchDIBits, drawnByEmfPlus;
    };
    const Case cases[] = {
        { "small", small, true, true },
        { "60 scans", withScans(small, 60), true, true },
        { "20000 scans", withScans(small, 20000), false, false },
        { "claims 9000 x 9000", claimingJpeg(Jpeg::Progressive444, 9000, 9000), false, false },
        { "cmyk claims 9000 x 9000", claimingJpeg(Jpeg::ProgressiveCmyk, 9000, 9000), false,
            false },
        // Whole and sound, but of more pixels than a bitmap of the record may have.
        { "6000 x 6000", greyJpeg(Jpeg::Baseline444, 6000), false, true },
        { "8200 x 8200", greyJpeg(Jpeg::Baseline444, 8200), false, false },
    };
    // As in a session that has shown a picture file before, with room made for large ones.
    ASSERT_TRUE(tk::decodePicture(QStringLiteral("screen.gif"), screenGif(4, 4), QSize()));
    const auto drawn = [](const QByteArray& metafile) {
        const std::optional<tk::Picture> picture
            = tk::decodePicture(QStringLiteral("embedded.emf"), metafile, QSize());
        EXPECT_TRUE(picture);
        if (!picture || picture->width() < 60)
            return false;
        const QImage& image = picture->image();
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        return std::abs(centre.red() - 90) <= 4 && std::abs(centre.blue() - 90) <= 4;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawn(emf(stretchedJpeg(c.jpeg))), c.drawnByStretchDIBits);
        EXPECT_EQ(drawn(emf(plusJpeg(c.jpeg))), c.drawnByEmfPlus);
    }
}

// What refusing them saves: drawing the metafile costs little beside the picture it draws.
TEST(HostilePicture, JpegInsideAMetafileIsRefusedBeforeItsBuffersAreTaken)
{
    if (!testing_support::memoryMeasured)
        GTEST_SKIP() << testing_support::memoryNotMeasured;
    const QTemporaryDir dir;
    // A picture file first, as in a session that has shown one before.
    const QStringList files = writeCopies(dir, QStringLiteral("screen.gif"), screenGif(4, 4), 1)
        + writeCopies(dir, QStringLiteral("embedded.emf"),
            emf(stretchedJpeg(claimingJpeg(Jpeg::Progressive444, 7000, 7000))), 1);
    for (const QSize size : { QSize(), thumbnail }) {
        const Reading reading = readInChild(files, size);
        EXPECT_EQ(reading.loaded, 2);
        EXPECT_LT(reading.peakKib - baselineKib(), 32 << 10);
    }
}

// The bitmaps inside metafiles of a page are decoded one after the other when each takes more
// than the page's budget: their files, of a few kilobytes, tell nothing of it.
TEST(HostilePicture, PageOfMetafilesCostsAboutOneOfThem)
{
    if (!testing_support::memoryMeasured)
        GTEST_SKIP() << testing_support::memoryNotMeasured;
    const QTemporaryDir dir;
    const QStringList page = writeCopies(dir, QStringLiteral("embedded.emf"),
        emf(stretchedJpeg(greyJpeg(Jpeg::Baseline444, 4000))), 12);
    const Reading one = readInChild(page.mid(0, 1), thumbnail);
    const Reading twelve = readInChild(page, thumbnail);
    ASSERT_EQ(one.loaded, 1);
    ASSERT_EQ(twelve.loaded, 12);
    const qint64 oneKib = one.peakKib - baselineKib();
    EXPECT_GT(oneKib, 40 << 10) << "the fixture no longer takes what it should";
    EXPECT_LT(twelve.peakKib - baselineKib(), oneKib * 3 / 2)
        << "one " << oneKib << " KiB, twelve " << twelve.peakKib - baselineKib() << " KiB";
}

} // namespace
