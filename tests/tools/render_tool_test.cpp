#include "support/byte_run.h"
#include "support/emf_writer.h"
#include "support/viewer_fixture.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct Rendered
{
    int exitCode = -1;
    QSize written; // empty when nothing was written
};

Rendered render(const QString& in, const QString& out, const QString& size)
{
    QProcess process;
    process.start(QStringLiteral(LUMIVUE_BINARY_DIR "/lumivue-render"), { in, out, size });
    EXPECT_TRUE(process.waitForStarted()) << "build the lumivue-render target first";
    EXPECT_TRUE(process.waitForFinished(60000));
    const QImage image(out);
    return { process.exitCode(), image.isNull() ? QSize() : image.size() };
}

// The target size is bounded as every decoded picture is: a small picture is not stretched to
// gigabytes, and a size within the bound is drawn as asked.
TEST(RenderTool, RefusesATargetSizeBeyondThePictureLimit)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("small.bmp"));
    QImage small(4, 3, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(in));
    struct Case
    {
        const char* size;
        int exitCode;
        QSize written;
    };
    const Case cases[] = { { "30000x30000", 2, {} }, { "16385x16384", 2, {} },
        { "999999x999999", 2, {} }, { "0x10", 2, {} }, { "20x10", 0, QSize(20, 10) } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const QString out = dir.filePath(QLatin1String(c.size) + QStringLiteral(".png"));
        const Rendered r = render(in, out, QLatin1String(c.size));
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.written, c.written);
    }
}

// Names on the command line are bytes: a picture named in Latin-1 is read, not the one a
// lossy reading of its name gives (the replacement character), and the PNG is written at
// exactly the name given.
TEST(RenderTool, ReadsAndWritesTheFilesOfTheNamesOwnBytes)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    testing_support::writePictureAt(folder + "/caf\xe9.bmp", QColor(250, 0, 0));
    testing_support::writePictureAt(folder + "/caf\xef\xbf\xbd.bmp", QColor(0, 250, 0));
    const testing_support::ByteRun run
        = testing_support::runWithBytes("lumivue-render", folder, { "caf\xe9.bmp", "x\xff.png" });
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const int fd = open((folder + "/x\xff.png").constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    QFile written;
    ASSERT_TRUE(written.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    const QImage image = QImage::fromData(written.readAll(), "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(0, 0), QColor(250, 0, 0));
    EXPECT_NE(access((folder + "/x\xef\xbf\xbd.png").constData(), F_OK), 0);
    const testing_support::ByteRun missing
        = testing_support::runWithBytes("lumivue-render", folder, { "y\xff.bmp", "y.png" });
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("lumivue-render: cannot read y\xff.bmp\n"))
        << missing.err.toStdString();
    for (const char* name : { "/caf\xe9.bmp", "/caf\xef\xbf\xbd.bmp", "/x\xff.png" })
        unlink((folder + name).constData());
}

// Qt's harmless warnings about fonts stay off the error stream of a release build while the
// tool draws a metafile's text, as they stay off the viewer's.
TEST(RenderTool, DrawsTextQuietly)
{
    QTemporaryDir dir;
    support::EmfWriter w(200);
    w.font(20, 0);
    for (int row = 0; row < 8; ++row)
        w.text(QPoint(4, 4 + 24 * row), QStringLiteral("Line %1 of the text").arg(row));
    const QString in
        = testing_support::writeFile(dir.path(), QStringLiteral("text.emf"), w.finish());
    QProcess process;
    process.start(QStringLiteral(LUMIVUE_BINARY_DIR "/lumivue-render"),
        { in, dir.filePath(QStringLiteral("text.png")) });
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("text.png"))).isNull());
#ifdef NDEBUG
    EXPECT_EQ(process.readAllStandardError().toStdString(), "");
#endif
}

} // namespace
