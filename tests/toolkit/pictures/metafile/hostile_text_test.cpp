#include "support/hostile_text_metafiles.h"
#include "support/viewer_sizes.h"
#include "toolkit/pictures/metafile/metafile.h"
#include "toolkit/pictures/metafile/text_within.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

/// The messages of the font engine that tell a glyph it could not load or render, while alive.
class GlyphFailures
{
public:
    GlyphFailures()
        : m_previous(qInstallMessageHandler(&note))
        , m_before(s_count)
    {
    }
    ~GlyphFailures() { qInstallMessageHandler(m_previous); }
    GlyphFailures(const GlyphFailures&) = delete;
    GlyphFailures& operator=(const GlyphFailures&) = delete;
    int count() const { return s_count - m_before; }

private:
    static void note(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (message.contains(QLatin1String("glyph failed")))
            ++s_count;
    }
    static inline int s_count = 0;
    QtMessageHandler m_previous;
    int m_before;
};

/// The pixels of `image` darker than `threshold` grey.
qsizetype inked(const QImage& image, int threshold = 200)
{
    qsizetype count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < threshold;
    }
    return count;
}

/// The smallest rectangle holding the pixels of `image` darker than mid-grey.
QRect inkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

/// A WMF of a line of text in a font `cellHeight` units high and `width` wide at `escapement`,
/// whose window is `window` units: its glyphs are stretched as far as the window's aspect
/// differs from the picture's.
QByteArray stretchedText(QSize window, int cellHeight, int width, int escapement)
{
    support::WmfWriter w(1000);
    w.record(0x020C, { window.height(), window.width() });
    w.turnedFont(cellHeight, width, escapement, "Arial");
    w.textOut(QPoint(1, 1), "WAVE of glyphs");
    return w.finish();
}

} // namespace

// Text whose glyphs the mapping, the font's width and its angle stretch hundreds of times one
// way at a thumbnail's size, and text in a font far larger than the output pixels it is mapped
// to, draws at every size the viewer uses, a thumbnail at a pixel ratio of 2 too, without the
// font engine failing on a glyph (which crashed the program), within the work budget, and at its
// own size leaves ink.
TEST(MetafileHostileText, DrawsAtTheViewersSizesWithinWhatTheFontEngineRasterises)
{
    for (const auto& file : support::hostileTextMetafiles()) {
        std::vector<QSize> sizes = support::viewerSizes(file.bytes);
        sizes.push_back(support::thumbnailSize * 2);
        for (const QSize size : sizes) {
            SCOPED_TRACE(file.name.toStdString() + " at " + std::to_string(size.width()) + "x"
                + std::to_string(size.height()));
            const GlyphFailures failures;
            const auto drawn = tk::metafile::renderCounted(file.bytes, size);
            ASSERT_TRUE(drawn);
            EXPECT_EQ(drawn->image.size(), size);
            EXPECT_EQ(failures.count(), 0);
            EXPECT_LE(drawn->work, tk::metafile::workBudget(size));
            if (size == tk::metafile::naturalSize(file.bytes)) {
                EXPECT_GT(inked(drawn->image, 250), 0);
            }
        }
    }
}

// The EMF+ text above crashed the font engine only in a font that has its Devanagari glyphs.
TEST(MetafileHostileText, DrawsInAFontOfTheTextsScript)
{
    EXPECT_FALSE(QFontDatabase::families(QFontDatabase::Devanagari).isEmpty())
        << "no Devanagari font (scripts/install-packages installs fonts-lohit-deva): the EMF+ "
           "text is drawn without the glyphs it crashed on";
}

// Whatever the aspect of the mapping, the width of the font and its angle, no glyph reaches the
// font engine's rasteriser beyond what it can draw.
TEST(MetafileHostileText, StretchedGlyphsNeverOverflowTheRasteriser)
{
    for (const QSize window :
        { QSize(40, 1000), QSize(1000, 40), QSize(10, 4000), QSize(4000, 10), QSize(1000, 1000) }) {
        for (const int width : { 0, 256, 4000 }) {
            for (const int escapement : { 0, -256, 900 }) {
                const QByteArray bytes = stretchedText(window, 20, width, escapement);
                for (const QSize size : support::viewerSizes(bytes)) {
                    SCOPED_TRACE(testing::Message()
                        << "window " << window.width() << "x" << window.height() << ", width "
                        << width << ", escapement " << escapement << ", at " << size.width() << "x"
                        << size.height());
                    const GlyphFailures failures;
                    const auto drawn = tk::metafile::renderCounted(bytes, size);
                    ASSERT_TRUE(drawn);
                    EXPECT_EQ(failures.count(), 0);
                    EXPECT_LE(drawn->work, tk::metafile::workBudget(size));
                }
            }
        }
    }
}

// The font engine rasterises glyphs of an em up to 64 pixels square and at most 128 pixels along
// either axis of the output, through a transform that keeps 8 bits of FreeType's fixed-point
// factors, in a font of at most 4,000 pixels; any other text is drawn from its outlines.
TEST(MetafileHostileText, OnlyGlyphsWithinTheRasterisersBoundsAreRasterised)
{
    const struct
    {
        const char* what;
        double pixels;
        QTransform transform;
        bool rasterised;
    } cases[] = {
        { "body text", 12, QTransform(), true },
        { "a 64 pixel em", 64, QTransform(), true },
        { "a 65 pixel em", 65, QTransform(), false },
        { "turned", 40, QTransform().rotate(30), true },
        { "a large font scaled down", 4000, QTransform::fromScale(0.01, 0.01), true },
        { "too large a font", 4001, QTransform::fromScale(0.01, 0.01), false },
        { "stretched to 128 pixels", 4, QTransform::fromScale(32, 1), true },
        { "stretched beyond 128 pixels", 4, QTransform::fromScale(33, 1), false },
        { "stretched down beyond 128 pixels", 2, QTransform(1, 0, 0, 65, 0, 0), false },
        { "sheared beyond 128 pixels", 2, QTransform(0.5, 0, 64, 1, 0, 0), false },
        { "scaled below 1/256", 1000, QTransform::fromScale(0.05, 0.003), false },
        { "a tiny font", 0.5, QTransform(), true },
        { "no size", 0, QTransform(), false },
        { "a size beyond numbers", std::nan(""), QTransform(), false },
        { "a transform beyond numbers", 12, QTransform::fromScale(HUGE_VAL, 1), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tk::metafile::glyphsRasterisable(c.pixels, c.transform), c.rasterised);
    }
}

// Text too large for the font engine's glyph cache is drawn from its outlines, as large and in
// the same place as the font engine draws it four times smaller.
TEST(MetafileHostileText, LargeTextDrawsAsTheFontEngineDrawsIt)
{
    for (const int em : { 120, 240 }) {
        SCOPED_TRACE(testing::Message() << em << " px");
        support::WmfWriter w(800);
        w.font(em, "DejaVu Sans");
        w.textOut(QPoint(10, 10), "Hxg");
        const QByteArray bytes = w.finish();
        const auto large = tk::metafile::render(bytes, QSize(800, 800));
        const auto small = tk::metafile::render(bytes, QSize(200, 200));
        ASSERT_TRUE(large && small);
        const QRect got = inkBounds(*large), want = inkBounds(*small);
        ASSERT_FALSE(want.isEmpty());
        EXPECT_NEAR(got.left(), 4 * want.left(), 8);
        EXPECT_NEAR(got.top(), 4 * want.top(), 8);
        EXPECT_NEAR(got.right(), 4 * want.right(), 12);
        EXPECT_NEAR(got.bottom(), 4 * want.bottom(), 8);
        const double smallInk = double(inked(*small, 128));
        EXPECT_NEAR(double(inked(*large, 128)), 16 * smallInk, 16 * 0.15 * smallInk);
    }
}

// A string of an EMF+ picture is drawn in its font's size at its layout rectangle, at sizes the
// font engine draws from its cache and at sizes it does not.
TEST(MetafileHostileText, EmfPlusStringsDrawAtTheirSize)
{
    for (const float em : { 16.0f, 40.0f, 150.0f }) {
        SCOPED_TRACE(testing::Message() << em << " px");
        support::EmfWriter w(600);
        const QString face = QStringLiteral("DejaVu Sans");
        QByteArray font = support::EmfWriter::words({ 0xDBC01002 })
            + support::EmfWriter::floats({ em }) + support::EmfWriter::words({ 2, 0, 0, 11 });
        for (const QChar c : face)
            testing_support::appendU16(font, c.unicode());
        font.append(2, '\0');
        QByteArray draw = support::EmfWriter::words({ 0xFF000000, 0, 4 })
            + support::EmfWriter::floats({ 20, 30, 500, 500 });
        for (const QChar c : QStringLiteral("HHHH"))
            testing_support::appendU16(draw, c.unicode());
        w.plusComment(support::EmfWriter::plusRecord(
                          0x4001, 0, support::EmfWriter::words({ 0xDBC01002, 0, 96, 96 }))
            + support::EmfWriter::plusRecord(0x4008, 0x0600, font)
            + support::EmfWriter::plusRecord(0x401C, 0x8000, draw)
            + support::EmfWriter::plusRecord(0x4002, 0, {}));
        const auto drawn = tk::metafile::render(w.finish());
        ASSERT_TRUE(drawn);
        const QRect ink = inkBounds(*drawn);
        // Capital H: from the left of the layout, its cap height about 0.73 em tall.
        EXPECT_NEAR(ink.left(), 20 + 0.1 * em, 0.1 * em + 2);
        EXPECT_NEAR(ink.height(), 0.73 * em, 0.05 * em + 2);
        // Four of them, 0.75 em apart, each 0.56 em wide.
        EXPECT_NEAR(ink.width(), 2.81 * em, 0.1 * em + 2);
    }
}

// Text is charged for each glyph and for each glyph the font engine has not drawn before: a
// record of the same characters costs more as it grows, and one of many different characters
// more than one of few.
TEST(MetafileHostileText, TextIsChargedByItsGlyphs)
{
    const auto workOf = [](const QString& text) {
        support::EmfWriter w(300);
        w.font(12, 0);
        w.text(QPoint(0, 20), text);
        const auto drawn = tk::metafile::renderCounted(w.finish());
        return drawn ? drawn->work : -1;
    };
    const qint64 few = workOf(QString(100, QLatin1Char('a')));
    const qint64 more = workOf(QString(1000, QLatin1Char('a')));
    QString varied;
    for (int i = 0; i < 100; ++i)
        varied += QChar(0x0400 + i); // Cyrillic, in the font
    const qint64 distinct = workOf(varied);
    ASSERT_GT(few, 0);
    EXPECT_GT(more - few, 900 * 20);
    EXPECT_GT(distinct, 2 * few);
}
