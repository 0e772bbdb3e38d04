#include "toolkit/pictures/metafile/text_codec.h"

#include <QFontDatabase>
#include <QRawFont>

#include <gtest/gtest.h>

// Text in the Symbol font, whose Greek is a serif one, draws in an installed serif family with
// Greek, not in the sans-serif family that stands in for Arial and unknown faces.
TEST(MetafileFontStandIn, SymbolDrawsInAnInstalledSerifGreek)
{
    constexpr quint8 symbolCharset = 2;
    const QString symbol = tk::metafile::fontFamily(QStringLiteral("Symbol"), symbolCharset);
    ASSERT_TRUE(QFontDatabase::families().contains(symbol)) << symbol.toStdString();
    EXPECT_TRUE(QFontDatabase::writingSystems(symbol).contains(QFontDatabase::Greek));
    EXPECT_TRUE(symbol.contains(QStringLiteral("Serif")));
    EXPECT_NE(symbol, tk::metafile::fontFamily(QStringLiteral("Arial"), 0));
    EXPECT_NE(symbol, tk::metafile::fontFamily(QStringLiteral("Unknown Face"), 0));
}

// Text in the Symbol and Wingdings fonts draws the characters their glyphs show, given as codes
// or as the private-use characters that Unicode text gives them; a Wingdings code no installed
// font has a character for stays as it is, and text in other faces is left alone.
TEST(MetafileFontStandIn, SymbolAndWingdingsCodesBecomeTheCharactersTheyShow)
{
    struct Case
    {
        const char* face;
        QString text;
        QString shown;
    };
    const Case cases[] = {
        { "Symbol", QStringLiteral("abg"), QStringLiteral(u"\u03B1\u03B2\u03B3") },
        { "symbol", QString(QChar(0xF070)), QStringLiteral(u"\u03C0") },
        { "Wingdings", QStringLiteral("J"), QStringLiteral(u"\u263A") },
        { "Wingdings", QString(QChar(0xF0FC)), QStringLiteral(u"\u2714") },
        { "Wingdings", QStringLiteral("\x81\x8c"), QStringLiteral(u"\u2460\u2776") },
        { "Wingdings", QStringLiteral("!"), QStringLiteral("!") },
        { "Arial", QStringLiteral("abJ"), QStringLiteral("abJ") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        EXPECT_EQ(tk::metafile::mapFontText(QString::fromLatin1(c.face), c.text), c.shown);
    }
    const QString wingdings = tk::metafile::fontFamily(QStringLiteral("Wingdings"), 2);
    EXPECT_TRUE(QFontDatabase::families().contains(wingdings)) << wingdings.toStdString();
}

// Text in the Webdings font draws the characters its glyphs show where the family it draws in has
// them, given as codes or as private-use characters; every other code stays as it is.
TEST(MetafileFontStandIn, WebdingsCodesBecomeTheCharactersTheyShow)
{
    struct Case
    {
        QString text;
        QString shown;
    };
    const Case cases[] = {
        { QStringLiteral("a"), QStringLiteral(u"\u2714") },
        { QStringLiteral("cg"), QStringLiteral(u"\u25A1\u25A0") },
        { QString(QChar(0xF06E)), QStringLiteral(u"\u25CF") },
        { QStringLiteral("y|"), QStringLiteral(u"\u2296|") },
        { QStringLiteral("\x98\xd9\xe9"), QStringLiteral(u"\u272F\u2601\u267F") },
        { QStringLiteral(" !"), QStringLiteral(" !") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(tk::metafile::mapFontText(QStringLiteral("Webdings"), c.text), c.shown);
        EXPECT_EQ(tk::metafile::mapFontText(QStringLiteral("Wingdings 2"), c.text), c.text);
    }
    const QString family = tk::metafile::fontFamily(QStringLiteral("webdings"), 2);
    ASSERT_TRUE(QFontDatabase::families().contains(family)) << family.toStdString();
    const QRawFont font = QRawFont::fromFont(QFont(family));
    ASSERT_FALSE(font.supportsCharacter(QChar(0x23F9))); // a Webdings glyph it has not
    int mapped = 0;
    for (char16_t code = 0x21; code <= 0xFF; ++code) {
        const QString shown = tk::metafile::mapFontText(QStringLiteral("Webdings"), QChar(code));
        if (shown == QChar(code))
            continue;
        ++mapped;
        EXPECT_TRUE(font.supportsCharacter(shown[0])) << int(code);
    }
    EXPECT_EQ(mapped, 8);
}
