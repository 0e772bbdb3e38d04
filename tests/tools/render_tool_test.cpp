#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace
