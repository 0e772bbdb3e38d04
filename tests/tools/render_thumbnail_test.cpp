/*
 * Runs the built lumivue-render program with --size and checks the PNG it writes, its exit status
 * and its messages. Helpers write small bitmaps and metafiles whose colours are known at chosen
 * points, so that a test can tell from one pixel whether the picture was drawn in the right place.
 * Other tests compare folder listings before and after a run, or give the program an output it can
 * never finish writing. The program must have been built beforehand.
 */
#include "support/emf_writer.h"
#include "support/wmf_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct ThumbnailRun
{
    int exitCode = -1;
    QString err;
};

// Runs the program to its end and gathers status and error text. An empty folder leaves the
// current folder of the test in force. A crash fails the check on the exit status, so it cannot
// pass for an ordinary refusal.
ThumbnailRun renderThumbnail(const QStringList& arguments,
    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
    const QString& folder = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral(LUMIVUE_BINARY_DIR "/lumivue-render"), arguments);
    EXPECT_TRUE(process.waitForStarted()) << "build the lumivue-render target first";
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return { process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError()) };
}

// Returns the path so that a call can stand where the input's name is needed.
QString writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// A picture of `size`, red on its left half and blue on its right.
QString writeHalves(const QString& path, QSize size)
{
    // The format saved follows from the extension of the path. The tests use .bmp, which loses
    // nothing, so pure red and blue survive the saving.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixelColor(x, y, Qt::red);
    }
    EXPECT_TRUE(image.save(path));
    return path;
}

// A WMF of `side` pixels, its left half filled red on white.
QString writeRedHalfWmf(const QString& path, int side)
{
    support::WmfWriter w(side);
    // Without a pen the shape has no outline, so the points sampled later show fill or background
    // and nothing else.
    w.nullPen();
    // Metafile colours hold red in the lowest byte, so 0x0000FF is red here and 0xFF0000 is blue
    // in the EMF below.
    w.brush(0x0000FF);
    w.polyPolygon({ { { 0, 0 }, { side / 2, 0 }, { side / 2, side }, { 0, side } } });
    return writeBytes(path, w.finish());
}

// An EMF of `side` pixels with a blue square in its middle third, on white.
QString writeBlueSquareEmf(const QString& path, int side)
{
    support::EmfWriter w(side);
    w.record(37, support::EmfWriter::words({ 0x80000008 })); // the null pen
    w.brush(0xFF0000);
    // For a side of 60 the square runs from 20 to 40 in both directions, which puts (30, 30)
    // inside it and (5, 5) on the white around it.
    w.rectangle(side / 3, side / 3, 2 * side / 3, 2 * side / 3);
    return writeBytes(path, w.finish());
}

// Lists folders as well as files, hidden ones included, relative to the root. Two listings can
// then be compared as sets, and a stray empty folder shows up too.
QSet<QString> filesUnder(const QString& root)
{
    QSet<QString> files;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        files.insert(QDir(root).relativeFilePath(it.next()));
    return files;
}

// The thumbnail of a picture fits into N x N with the picture's shape, is never larger than the
// picture, and shows the picture: metafiles are drawn at the thumbnail's size.
TEST(RenderThumbnail, FitsThePictureIntoTheSquareKeepingItsShapeAndNeverEnlarges)
{
    QTemporaryDir dir;
    struct Case
    {
        QString in;
        int side;
        QSize expected;
        // The point is in the thumbnail's coordinates, not the picture's.
        QPoint at;
        QColor colour;
    };
    const QString wmf = writeRedHalfWmf(dir.filePath(QStringLiteral("half.wmf")), 300);
    const QString emf = writeBlueSquareEmf(dir.filePath(QStringLiteral("square.emf")), 60);
    const QString wide = writeHalves(dir.filePath(QStringLiteral("wide.bmp")), { 400, 100 });
    const QString tall = writeHalves(dir.filePath(QStringLiteral("tall.bmp")), { 100, 400 });
    const QString small = writeHalves(dir.filePath(QStringLiteral("small.bmp")), { 50, 30 });
    const QString thin = writeHalves(dir.filePath(QStringLiteral("thin.bmp")), { 1000, 3 });
    // The longer side is brought down to the size asked for and the other follows: 400 x 100 at
    // 128 gives 128 x 32. A picture already small enough keeps its size, as 50 x 30 does at 128.
    // For 1000 x 3 at 100 the height would be 0.3 and is held at 1, as an image cannot have no
    // rows. The EMF at 30 has its square from 10 to 20, so (15, 15) is blue.
    const Case cases[] = {
        { wmf, 60, { 60, 60 }, { 10, 30 }, Qt::red },
        { wmf, 60, { 60, 60 }, { 50, 30 }, Qt::white },
        { emf, 128, { 60, 60 }, { 30, 30 }, Qt::blue },
        { emf, 128, { 60, 60 }, { 5, 5 }, Qt::white },
        { emf, 30, { 30, 30 }, { 15, 15 }, Qt::blue },
        { wide, 128, { 128, 32 }, { 2, 16 }, Qt::red },
        { wide, 128, { 128, 32 }, { 125, 16 }, Qt::blue },
        { tall, 128, { 32, 128 }, { 2, 64 }, Qt::red },
        { small, 128, { 50, 30 }, { 48, 15 }, Qt::blue },
        { small, 50, { 50, 30 }, { 1, 1 }, Qt::red },
        { thin, 100, { 100, 1 }, { 0, 0 }, Qt::red },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 at %2").arg(QFileInfo(c.in).fileName()).arg(c.side).toStdString());
        // A fresh name for each run keeps an earlier thumbnail from being taken for the result of
        // this one.
        const QString out = dir.filePath(QStringLiteral("out%1.png").arg(n++));
        const ThumbnailRun run
            = renderThumbnail({ QStringLiteral("--size"), QString::number(c.side), c.in, out });
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        QImage image;
        ASSERT_TRUE(image.load(out, "PNG"));
        EXPECT_EQ(image.size(), c.expected);
        // Comparing rgb() values looks at the 8-bit channels and not at how each QColor happens to
        // store them.
        EXPECT_EQ(image.pixelColor(c.at).rgb(), c.colour.rgb());
    }
}

// Whatever goes wrong, no file is left at OUT: a bad size or time limit is a usage error (status
// 2), a file that is no picture is status 1.
TEST(RenderThumbnail, RefusesBadArgumentsAndUnreadableFilesWithoutWritingOut)
{
    QTemporaryDir dir;
    // This picture is readable, so the cases that use it fail because of their arguments alone.
    const QString in = writeHalves(dir.filePath(QStringLiteral("in.bmp")), { 20, 20 });
    const QString text = writeBytes(dir.filePath(QStringLiteral("text.wmf")), "no picture here");
    const QString out = dir.filePath(QStringLiteral("out.png"));
    struct Case
    {
        QStringList arguments;
        int exitCode;
        const char* says;
    };
    const QString size = QStringLiteral("--size");
    const QString limit = QStringLiteral("--time-limit");
    // The -5 after --size is taken as its value and reported as a bad size, not as an unknown
    // option. A size given as a third name, which the program accepts without --size, is a usage
    // error beside it. When --size comes last it has no value, which has a message of its own.
    const Case cases[] = {
        { { size, QStringLiteral("0"), in, out }, 2, "bad size 0" },
        { { size, QStringLiteral("-5"), in, out }, 2, "bad size -5" },
        { { size, QStringLiteral("16385"), in, out }, 2, "bad size 16385" },
        { { size, QStringLiteral("12x12"), in, out }, 2, "bad size 12x12" },
        { { size, QStringLiteral("64"), limit, QStringLiteral("0"), in, out }, 2,
            "bad time limit 0" },
        { { limit, QStringLiteral("5"), in, out }, 2, "usage:" },
        { { size, QStringLiteral("64"), in, out, QStringLiteral("32x32") }, 2, "usage:" },
        { { size, QStringLiteral("64"), in }, 2, "usage:" },
        { { in, out, size }, 2, "option --size needs a value" },
        { { size, QStringLiteral("64"), text, out }, 1, "cannot read" },
        { { size, QStringLiteral("64"), dir.filePath(QStringLiteral("missing.emf")), out }, 1,
            "cannot read" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const ThumbnailRun run = renderThumbnail(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.err.contains(QLatin1String(c.says))) << run.err.toStdString();
        // All cases name the same output and none may create it, so the check points at the first
        // case that does.
        EXPECT_FALSE(QFile::exists(out));
    }
}

// A thumbnail service runs the tool on files it does not own: the run leaves OUT and nothing
// else, in the home, cache, configuration, data, runtime and temporary folders, the current
// folder and the picture's folder alike.
TEST(RenderThumbnail, WritesNothingButItsOutput)
{
    QTemporaryDir root;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const std::pair<const char*, const char*> places[] = { { "HOME", "home" },
        { "XDG_CACHE_HOME", "home/.cache" }, { "XDG_CONFIG_HOME", "home/.config" },
        { "XDG_DATA_HOME", "home/.local/share" }, { "XDG_STATE_HOME", "home/.local/state" },
        { "XDG_RUNTIME_DIR", "runtime" }, { "TMPDIR", "tmp" } };
    // The folders exist before the run, so one the program made for itself would be new in the
    // listing.
    for (const auto& [name, folder] : places) {
        ASSERT_TRUE(QDir(root.path()).mkpath(QLatin1String(folder)));
        env.insert(QLatin1String(name), root.filePath(QLatin1String(folder)));
    }
    // Qt expects the runtime folder to be closed to other users and complains about one that is
    // not.
    chmod(root.filePath(QStringLiteral("runtime")).toLocal8Bit().constData(), 0700);
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("pictures")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("thumbnails")));
    const QString wmf = writeRedHalfWmf(root.filePath(QStringLiteral("pictures/a.wmf")), 200);
    const QString emf = writeBlueSquareEmf(root.filePath(QStringLiteral("pictures/b.emf")), 200);
    // Taken after the folders and pictures are in place, so from here on the set may grow by the
    // thumbnails alone.
    QSet<QString> expected = filesUnder(root.path());
    for (const QString& in : { wmf, emf }) {
        const QString name
            = QStringLiteral("thumbnails/") + QFileInfo(in).baseName() + QStringLiteral(".png");
        // The run starts in the home folder, which lies under the root, so a file dropped in the
        // current folder would be seen as well.
        const ThumbnailRun run = renderThumbnail(
            { QStringLiteral("--size"), QStringLiteral("128"), in, root.filePath(name) }, env,
            root.filePath(QStringLiteral("home")));
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        expected.insert(name);
        EXPECT_EQ(filesUnder(root.path()), expected);
    }
}

// A run that cannot end (here: OUT is a pipe nobody reads) is ended by the time limit, with
// status 1.
TEST(RenderThumbnail, EndsAtItsTimeLimit)
{
    QTemporaryDir dir;
    const QString in = writeBlueSquareEmf(dir.filePath(QStringLiteral("in.emf")), 40);
    const QString out = dir.filePath(QStringLiteral("stuck.png"));
    // Opening a pipe for writing blocks until somebody opens it for reading, which nobody does
    // here.
    ASSERT_EQ(mkfifo(QFile::encodeName(out).constData(), 0600), 0);
    // The program has to stop by its own limit, well before the helper's wait of 60 seconds runs
    // out and fails the test.
    const ThumbnailRun run = renderThumbnail({ QStringLiteral("--size"), QStringLiteral("32"),
        QStringLiteral("--time-limit"), QStringLiteral("1"), in, out });
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("time limit reached"))) << run.err.toStdString();
}

} // namespace
