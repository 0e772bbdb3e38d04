/*
 * Builds, cuts and patches picture files, then checks two things: that a picture's size comes from
 * its headers even where the pixels are missing, and that a failed load explains itself in the
 * debug log. The fixture writes the files to a temporary folder and the tests pass their paths to
 * the toolkit. For the log checks, a capture object points a global at its own list, installs a
 * handler that fills it and undoes both when it dies, so captures must follow one another and
 * never overlap.
 */
#include "support/byte_writer.h"
#include "support/icon_writer.h"
#include "toolkit/pictures/natural_size.h"
#include "toolkit/pictures/picture.h"
#include "toolkit/pictures/pictures_log.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::appendU16;
using testing_support::appendU32;
using testing_support::filledIconEntry;
using testing_support::IconEntry;
using testing_support::iconFile;
using testing_support::savedBytes;

QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 90));
    }
    return image;
}

// An ICC profile segment of `bytes`, far longer than the head of a file a reader looks at.
QByteArray iccSegment(int bytes)
{
    QByteArray segment("\xff\xe2", 2);
    // The length field counts its own two bytes but not the marker, so its largest value, 65535,
    // leaves 65533 for the payload.
    appendU16(segment, 65535, true);
    segment.append(QByteArray(65533, 'i'));
    QByteArray all;
    // Adds whole segments only, which rounds the length up: 307200 bytes asked for give five
    // segments, 327685 bytes with their markers and lengths.
    for (int left = bytes; left > 0; left -= 65533)
        all.append(segment);
    return all;
}

// A PNG entry whose header gives `width` x `height` and whose pixels are missing.
IconEntry pngHeaderOnly(int width, int height)
{
    // A PNG starts with an 8-byte signature and a 25-byte IHDR chunk, so 33 bytes keep the header
    // and nothing after it.
    QByteArray png = savedBytes(gradient(8, 8), "png").left(33);
    QByteArray size;
    appendU32(size, width, true);
    appendU32(size, height, true);
    // The width starts at byte 16, after the signature and the chunk's length and type; the height
    // follows it, both high byte first.
    png.replace(16, 8, size);
    return { width, height, 0, 32, png };
}

class PictureFormat : public ::testing::Test
{
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        QString path = QDir(m_dir.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The write is buffered; the file closes on return, so the bytes are on disk before the
        // caller uses the path.
        file.write(bytes);
        return path;
    }

    // New for each test and removed with its files, so names need to differ only within one test.
    QTemporaryDir m_dir;
};

// The size is read from the headers wherever they lie, and never by decoding the picture: a file
// whose pixels cannot be decoded still tells its size.
TEST_F(PictureFormat, TheSizeComesFromHeadersHoweverFarInTheyLie)
{
    const QByteArray photo = savedBytes(gradient(120, 80), "jpg");
    const QByteArray withProfile = photo.left(2) + iccSegment(300 << 10) + photo.mid(2);
    // A scan header of three components takes 14 bytes, so a cut 20 bytes from here leaves every
    // header whole and only six bytes of coded data.
    const qsizetype scan = withProfile.indexOf("\xff\xda");
    // An icon's directory has one byte for each side, so 300 x 200 can only come from the PNG's
    // own header.
    const IconEntry largePng = testing_support::iconEntry(gradient(300, 200), true);
    struct Case
    {
        const char* what;
        QString name;
        QByteArray bytes;
        QSize size;
        bool loads;
    };
    const std::vector<Case> cases {
        { "a JPEG with a 300 KB profile", QStringLiteral("profile.jpg"), withProfile, { 120, 80 },
            true },
        { "the same, cut after its scan header", QStringLiteral("cut.jpg"),
            withProfile.left(scan + 20), { 120, 80 }, false },
        { "an icon holding a large PNG", QStringLiteral("png.ico"),
            iconFile({ filledIconEntry(16, qRgb(1, 2, 3)), largePng }), { 300, 200 }, true },
        { "an icon whose large PNG has no pixels", QStringLiteral("empty.ico"),
            iconFile({ filledIconEntry(16, qRgb(1, 2, 3)), pngHeaderOnly(3000, 2000) }),
            { 3000, 2000 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = write(c.name, c.bytes);
        EXPECT_EQ(tk::naturalSize(path), c.size);
        const std::optional<tk::Picture> picture = tk::LoadPicture(path);
        ASSERT_EQ(picture.has_value(), c.loads);
        if (picture) {
            EXPECT_EQ(picture->image().size(), c.size);
        }
    }
}

struct Logged
{
    // Both strings are copies, because the handler's arguments need not outlive the call.
    QString category;
    QString text;
};

// A message handler is a plain function without an object, so it finds the current capture's list
// through this global.
std::vector<Logged>* g_logged = nullptr;

void keep(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    g_logged->push_back({ QString::fromUtf8(context.category), text });
}

// Captures what the program logs while it lives, with the debug lines of pictures on or off.
class LogCapture
{
public:
    explicit LogCapture(bool picturesDebug)
    {
        // Set before the handler goes in, since keep() uses the pointer unchecked; the destructor
        // takes the handler out first for the same reason.
        g_logged = &lines;
        QLoggingCategory::setFilterRules(
            picturesDebug ? QStringLiteral("lumivue.pictures.debug=true") : QString());
        m_previous = qInstallMessageHandler(keep);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
        g_logged = nullptr;
    }
    // A copy would put the previous handler back a second time and clear the global while the
    // other capture still lived.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Logged> lines;

private:
    QtMessageHandler m_previous = nullptr;
};

// Each way out that gives no picture says why in one debug line of its own category, which is
// off unless asked for: the program prints nothing of it by default.
TEST_F(PictureFormat, AFileThatGivesNoPictureSaysWhyOnlyWhenAsked)
{
    // A complete 54-byte header and no pixels: 40000 x 40000 at 32 bits would decode to 6.4
    // billion bytes.
    QByteArray huge("BM");
    appendU32(huge, 54);
    appendU32(huge, 0);
    appendU32(huge, 54);
    appendU32(huge, 40);
    appendU32(huge, 40000);
    appendU32(huge, 40000);
    appendU16(huge, 1);
    appendU16(huge, 32);
    huge.append(24, '\0');
    const QByteArray photo = savedBytes(gradient(400, 300), "jpg");
    const qsizetype scan = photo.indexOf("\xff\xda");
    struct Case
    {
        QString path;
        const char* why;
    };
    const std::vector<Case> cases {
        { write(QStringLiteral("text.jpg"), "no picture at all, only words"), "unknown format" },
        { write(QStringLiteral("huge.bmp"), huge), "over the limit" },
        { write(QStringLiteral("cut.jpg"), photo.left((scan + photo.size()) / 2)), "cut short" },
        { QDir(m_dir.path()).filePath(QStringLiteral("missing.gif")), "unreadable" },
        { m_dir.path(), "unreadable" },
    };
    EXPECT_FALSE(tk::picturesLog().isDebugEnabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        {
            // The inner block ends this capture before the next one begins; its list takes
            // messages of any category, so an unrelated one fails the check too.
            const LogCapture quiet(false);
            EXPECT_FALSE(tk::LoadPicture(c.path).has_value());
            EXPECT_TRUE(quiet.lines.empty());
        }
        const LogCapture told(true);
        EXPECT_FALSE(tk::LoadPicture(c.path).has_value());
        // Stops the test here on a wrong count, as the lines below index the first entry.
        ASSERT_EQ(told.lines.size(), 1u);
        EXPECT_EQ(told.lines[0].category, QStringLiteral("lumivue.pictures"));
        EXPECT_TRUE(told.lines[0].text.contains(c.path)) << told.lines[0].text.toStdString();
        EXPECT_TRUE(told.lines[0].text.contains(QString::fromUtf8(c.why)))
            << told.lines[0].text.toStdString();
    }
}

} // namespace
