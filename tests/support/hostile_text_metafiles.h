#pragma once

// Metafiles whose text is hard on the font engine or costly to draw: a WMF whose mapping and
// font stretch its glyphs hundreds of times across at a thumbnail's size, an EMF+ picture whose
// large font is mapped down to a few output pixels, and text records of thousands of glyphs
// stretched far wider than high. Shared by the metafile tests, the benchmark and the fuzz seeds.

#include "support/emf_writer.h"
#include "support/wmf_writer.h"

#include <QString>

#include <vector>

namespace support {

/// A WMF (222 bytes) whose window is 1000 units high and 40 wide, with a font whose cell is 20
/// units high and its characters 256 wide, turned by -25.6 degrees, and one line of text.
/// Drawn into a thumbnail, its glyphs are a few pixels high and hundreds wide.
inline QByteArray stretchedTextWmf()
{
    WmfWriter w(1000);
    w.record(0x020C, { 1000, 40 }); // window extent, y then x
    w.turnedFont(20, 256, -256, "Arial");
    w.textOut(QPoint(10, 10), QByteArray(90, 'W'));
    return w.finish();
}

/// An EMF+ picture (344 bytes) of `width` x `height` pixels, EMF+ only, at 1200 dots per inch,
/// with a font of 100 `unit`s (2: pixels, 3: points) of the face "Vrinda" and one DrawString of
/// 46 characters, mostly Devanagari, in black. With a Devanagari font installed, one 8 pixels
/// wide and 4,096 high in pixel units, stretched into a thumbnail, made FreeType fail on a glyph
/// and the font engine copy the bitmap it never made.
inline QByteArray largeFontEmfPlus(int width, int height, quint32 unit)
{
    using testing_support::appendU16;
    EmfWriter w(width, height);
    const QByteArray header = EmfWriter::words({ 0xDBC01002, 0, 1200, 1200 });
    const QString face = QStringLiteral("Vrinda");
    QByteArray font = EmfWriter::words({ 0xDBC01002 }) + EmfWriter::floats({ 100 })
        + EmfWriter::words({ unit, 0, 0, face.size() });
    for (const QChar c : face)
        appendU16(font, c.unicode());
    const QString text = QStringLiteral("\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928"
                                        "\u093F\u092F\u093E \u0915\u094D\u0937\u0924\u094D\u0930"
                                        "\u093F\u092F Hello \u0939\u093F\u0928\u094D\u0926\u0940 "
                                        "\u092D\u093E\u0937\u093E \u0936\u094D\u0930\u0940!");
    QByteArray draw = EmfWriter::words({ 0xFF000000, 0, text.size() })
        + EmfWriter::floats({ 0, 0, float(width), float(height) });
    for (const QChar c : text)
        appendU16(draw, c.unicode());
    const QByteArray end = EmfWriter::plusRecord(0x4002, 0, {}); // end of file
    w.plusComment(EmfWriter::plusRecord(0x4001, 0, header)
        + EmfWriter::plusRecord(0x4008, 0x0600, font) // font object 0
        + EmfWriter::plusRecord(0x401C, 0x8000, draw) // string in a colour, font 0
        + end);
    return w.finish();
}

/// The characters of a text record of about 48 KB: the alphabet over and over.
inline QString longText()
{
    QString text;
    for (int i = 0; i < 8000; ++i)
        text += QChar(u'A' + i % 26);
    return text;
}

/// An EMF of `side` pixels whose mapping draws a unit a hundred times wider than high, and
/// `records` text records of 48 KB in a font 20 units high: glyphs 20 pixels high and 2,000
/// wide, all at the same place.
inline QByteArray wideTextRecordEmf(int side = 400, int records = 1)
{
    EmfWriter w(side);
    w.record(17, EmfWriter::words({ 8 })); // map mode: anisotropic
    w.record(9, EmfWriter::words({ 1, 100 })); // window extent
    w.record(11, EmfWriter::words({ 100, 100 })); // viewport extent
    w.font(20, 0);
    const QString text = longText();
    for (int i = 0; i < records; ++i)
        w.text(QPoint(0, 0), text, 0);
    return w.finish();
}

struct HostileTextMetafile
{
    QString name;
    QByteArray bytes;
};

/// The small pictures whose text the font engine could not rasterise, each once.
inline std::vector<HostileTextMetafile> unrasterisableTextMetafiles()
{
    return {
        { QStringLiteral("wmf stretched and turned"), stretchedTextWmf() },
        { QStringLiteral("emf+ large font, tall"), largeFontEmfPlus(8, 4096, 2) },
        { QStringLiteral("emf+ large font, wide"), largeFontEmfPlus(1600, 16, 2) },
        { QStringLiteral("emf+ large font in points"), largeFontEmfPlus(16, 1600, 3) },
    };
}

/// The pictures of hostile text, each once: those and a costly text record.
inline std::vector<HostileTextMetafile> hostileTextMetafiles()
{
    auto files = unrasterisableTextMetafiles();
    files.push_back({ QStringLiteral("emf text record 48 KB"), wideTextRecordEmf() });
    return files;
}

} // namespace support
