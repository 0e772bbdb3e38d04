/*
 * Builds small WMF files word by word and checks how the metafile player recognises, sizes and
 * draws them, then runs the player over a corpus of files kept outside the checkout. The hand-made
 * pictures need nothing else, while the corpus tests skip themselves when the folder, or the
 * scorer and its Python modules, cannot be found. For the comparison with references, rendered
 * pictures go to a temporary folder, an external script scores them into a CSV, and the figures
 * read back are held against a floor for each format.
 */
#include "support/byte_writer.h"
#include "toolkit/pictures/metafile/metafile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// The source directory macro must expand to a string literal, as it is joined to the text after it
// at compile time.
QString corpusDir()
{
    return QStringLiteral(LUMIVUE_SOURCE_DIR "/../shared/testdata/metafiles");
}

QString scorer()
{
    return QStringLiteral(LUMIVUE_SOURCE_DIR "/../shared/tools/metafile-score");
}

// A file that cannot be opened gives the same empty array as an empty file, so callers cannot tell
// the two apart.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using testing_support::appendU16;
using testing_support::appendU32;

// A record's length counts 16-bit words and includes its own head: two words of length and one of
// function. Four parameters therefore give 3 + 4 = 7 words, or 14 bytes.
void wmfRecord(QByteArray& b, quint16 function, std::initializer_list<quint16> params)
{
    appendU32(b, quint32(3 + params.size()));
    appendU16(b, function);
    for (quint16 p : params)
        appendU16(b, p);
}

/// A placeable WMF of 1440 x 720 units at 1440 units an inch with a red rectangle on its right
/// half.
QByteArray redHalfWmf()
{
    QByteArray b;
    // The placeable header takes 4 + 9 * 2 = 22 bytes, the amount the header test cuts off to get
    // a standard WMF.
    appendU32(b, 0x9AC6CDD7);
    for (int v : { 0, 0, 0, 1440, 720, 1440, 0, 0, 0 })
        appendU16(b, quint16(v));
    for (int v : { 1, 9, 0x300, 0, 0, 1, 0, 0, 0 })
        appendU16(b, quint16(v));
    wmfRecord(b, 0x020C, { 720, 1440 });
    // Objects are numbered in order of creation, so the brush is selected as 0 and the pen as 1;
    // swapping the two creations would swap those numbers.
    wmfRecord(b, 0x02FC, { 0, 0x00FF, 0x0000, 0 });
    wmfRecord(b, 0x012D, { 0 });
    wmfRecord(b, 0x02FA, { 5, 0, 0, 0, 0 });
    wmfRecord(b, 0x012D, { 1 });
    // WMF gives the corners backwards, as bottom, right, top, left: x runs from 720 to 1440 in a
    // window 1440 wide.
    wmfRecord(b, 0x041B, { 720, 1440, 0, 720 });
    wmfRecord(b, 0x0000, {});
    return b;
}

TEST(Metafile, RecognisesTheThreeHeaders)
{
    const QByteArray placeable = redHalfWmf();
    const QByteArray standard = placeable.mid(22);
    // 44 bytes is just enough to hold the signature at offset 40.
    QByteArray emf(44, '\0');
    emf[0] = 1;
    emf.replace(40, 4, " EMF");
    EXPECT_TRUE(tk::metafile::looksLikeMetafile(placeable));
    EXPECT_TRUE(tk::metafile::looksLikeMetafile(standard));
    EXPECT_TRUE(tk::metafile::looksLikeMetafile(emf));
    EXPECT_FALSE(tk::metafile::looksLikeMetafile(QByteArray("GIF89a not a metafile")));
    // The explicit length keeps the zero bytes, at which a plain string constructor would stop.
    // Four bytes begin a standard header but do not complete it.
    EXPECT_FALSE(tk::metafile::render(QByteArray("\x01\x00\x09\x00", 4)).has_value());
}

TEST(Metafile, DrawsAtNaturalSizeOrStretchedStraightToATarget)
{
    const QByteArray wmf = redHalfWmf();
    // 1440 units at 1440 an inch are one inch, 96 pixels here, and 720 units are 48.
    EXPECT_EQ(tk::metafile::naturalSize(wmf), QSize(96, 48));
    for (const QSize size : { QSize(), QSize(121, 105), QSize(10, 300) }) {
        const auto image = tk::metafile::render(wmf, size);
        ASSERT_TRUE(image.has_value());
        const QSize expected = size.isEmpty() ? QSize(96, 48) : size;
        EXPECT_EQ(image->size(), expected);
        const int y = expected.height() / 2;
        // The samples lie at three quarters and one quarter of the width, well away from the
        // colour change in the middle: x is 90 and 30 when the width is 121.
        EXPECT_EQ(image->pixel(expected.width() * 3 / 4, y), qRgb(255, 0, 0));
        EXPECT_EQ(image->pixel(expected.width() / 4, y), qRgb(255, 255, 255));
    }
}

/// A standard WMF with a window of 100 units square and "I am" written at its left edge, half
/// way down, in Arial of `fontHeight` units.
QByteArray textWmf(qint16 fontHeight)
{
    QByteArray b;
    for (int v : { 1, 9, 0x300, 0, 0, 1, 0, 0, 0 })
        appendU16(b, quint16(v));
    wmfRecord(b, 0x020C, { 100, 100 });
    // The face name is packed two characters to a word, low byte first; the lone 'l' leaves a zero
    // high byte that ends the name.
    wmfRecord(b, 0x02FB,
        { quint16(fontHeight), 0, 0, 0, 400, 0, 0, 0, 0, 'A' | 'r' << 8, 'i' | 'a' << 8, 'l' });
    wmfRecord(b, 0x012D, { 0 });
    wmfRecord(b, 0x0521, { 4, 'I' | ' ' << 8, 'a' | 'm' << 8, 50, 0 });
    wmfRecord(b, 0x0000, {});
    return b;
}

bool hasInk(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The threshold lies just below white, so that even the faint grey of text squeezed
            // into a pixel or two counts as ink.
            if (qGray(image.pixel(x, y)) < 250)
                return true;
        }
    }
    return false;
}

TEST(Metafile, DrawsTextStretchedFarOneWay)
{
    // Glyphs a pixel or two across and a thousand times as long once crashed the font engine.
    const QByteArray wmf = textWmf(-100);
    for (const QSize size : { QSize(2000, 2), QSize(1500, 2), QSize(1900, 1), QSize(2, 2000) }) {
        const auto image = tk::metafile::render(wmf, size);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->size(), size);
        EXPECT_TRUE(hasInk(*image)) << size.width() << "x" << size.height();
    }
    const auto plain = tk::metafile::render(wmf, QSize(200, 200));
    ASSERT_TRUE(plain.has_value());
    EXPECT_TRUE(hasInk(*plain));
}

TEST(Metafile, BrokenFilesLoadOrFailWithoutHarm)
{
    const QDir corpus(corpusDir());
    if (!corpus.exists())
        GTEST_SKIP() << "no metafile corpus beside the checkout at " << qPrintable(corpusDir());
    QStringList files;
    for (const QString& name : QDir(corpus.filePath(QStringLiteral("bad"))).entryList(QDir::Files))
        files.append(corpus.filePath(QStringLiteral("bad/") + name));
    // A corpus without bad files fails here instead of passing with nothing checked.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        const QByteArray bytes = readAll(path);
        const auto size = tk::metafile::naturalSize(bytes);
        const auto image = tk::metafile::render(bytes, QSize(64, 48));
        // Either outcome is fine for a broken file, but sizing and rendering must agree on it.
        EXPECT_EQ(size.has_value(), image.has_value()) << qPrintable(path);
    }
    const char* truncated[] = { "wmf/caolanm_fulltest.wmf", "wmf/apache_testWMF.wmf",
        "emf/apache_61294.emf", "emf/kakwa_test-179.emf", "emf/kakwa_test_libuemf_ref.emf" };
    for (const char* name : truncated) {
        const QByteArray bytes = readAll(corpus.filePath(QString::fromLatin1(name)));
        for (const double fraction : { 0.0, 0.01, 0.1, 0.33, 0.5, 0.9, 0.999 }) {
            const QByteArray part = bytes.left(qsizetype(double(bytes.size()) * fraction));
            const auto image = tk::metafile::render(part, QSize(50, 40));
            // A cut file may still draw what is left of it, but then at the full size asked for.
            if (image) {
                EXPECT_EQ(image->size(), QSize(50, 40)) << name << " at " << fraction;
            }
        }
    }
}

struct Figures
{
    int files = 0;
    std::vector<double> ssim;
    int beatsBlank = 0;
    int sizeOk = 0;
};

std::map<QString, Figures> readScores(const QString& csvPath)
{
    std::map<QString, Figures> figures;
    const QList<QByteArray> lines = readAll(csvPath).split('\n');
    // Row 0 holds the column titles. The empty piece after a final newline has fewer than seven
    // cells and is passed over.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> cells = lines[i].trimmed().split(',');
        if (cells.size() < 7)
            continue;
        // The first three characters of the name are the format folder, so "wmf/a.wmf" is counted
        // under "wmf".
        Figures& f = figures[QString::fromLatin1(cells[0].left(3))];
        ++f.files;
        // A row not marked "True" adds no similarity, so it cannot pull the median down; it is
        // missing from the two counts instead, which is why those have floors too.
        if (cells[1] != "True")
            continue;
        f.ssim.push_back(cells[2].toDouble());
        f.beatsBlank += cells[3] == "True";
        f.sizeOk += cells[6] == "True";
    }
    return figures;
}

// Takes a copy because it sorts. An even count averages the middle pair, so 0.9 and 1.0 give 0.95;
// an empty list gives 0, which fails any positive floor.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

TEST(Metafile, CorpusMatchesTheReferences)
{
    const QDir corpus(corpusDir());
    if (!corpus.exists() || !QFile::exists(scorer()))
        GTEST_SKIP() << "no metafile corpus or scorer beside the checkout at "
                     << qPrintable(corpusDir());
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral("-c"), QStringLiteral("import numpy, scipy, skimage, PIL") });
    // A missing interpreter, a timeout and a failed import all end in a skip.
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        GTEST_SKIP()
            << "the scorer needs python3-numpy, python3-scipy, python3-skimage, python3-pil";
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    for (const QString& format : { QStringLiteral("wmf"), QStringLiteral("emf") }) {
        // Saving an image does not create folders, so the format's folder has to exist first.
        QDir().mkpath(out.filePath(format));
        const QDir dir(corpus.filePath(format));
        for (const QString& name : dir.entryList(QDir::Files)) {
            const auto image = tk::metafile::render(readAll(dir.filePath(name)));
            if (image)
                image->save(
                    out.filePath(format + QLatin1Char('/') + name + QStringLiteral(".png")));
        }
    }
    const QString csv = out.filePath(QStringLiteral("scores.csv"));
    QProcess score;
    score.start(
        QStringLiteral("/usr/bin/python3"), { scorer(), out.path(), QStringLiteral("--csv"), csv });
    ASSERT_TRUE(score.waitForFinished(600000));
    ASSERT_EQ(score.exitCode(), 0) << score.readAllStandardError().constData();
    const auto figures = readScores(csv);
    struct Floor
    {
        const char* format;
        double median;
        int beatsBlank;
        int sizeOk;
    };
    // The last two numbers are counts of files, not shares, so removing files from the corpus can
    // break a floor with the player unchanged.
    for (const Floor floor : { Floor { "wmf", 0.980, 77, 76 }, Floor { "emf", 0.991, 297, 305 } }) {
        const auto it = figures.find(QString::fromLatin1(floor.format));
        ASSERT_NE(it, figures.end()) << floor.format;
        const Figures& f = it->second;
        EXPECT_GE(median(f.ssim), floor.median) << floor.format;
        EXPECT_GE(f.beatsBlank, floor.beatsBlank) << floor.format;
        EXPECT_GE(f.sizeOk, floor.sizeOk) << floor.format;
    }
}

} // namespace
