#include "toolkit/pictures/metafile/text_codec.h"

#include <QFontDatabase>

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
