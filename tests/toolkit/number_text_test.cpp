/*
 * Checks the reading of numbers from free text and the writing of doubles as plain decimals. Text
 * goes in as UTF-8 and comes out as a double, as a yes or no on whether it starts with a number,
 * or as a scaled integer. The tables hold inputs beside exact results, and comparisons allow no
 * tolerance. The writing tests feed their output back to the reader, so the two directions must
 * agree to the last bit.
 */
#include "toolkit/number_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

namespace {

using tk::NumberText;

struct ReadCase
{
    const char* text;
    double value;
};

TEST(NumberText, ReadsTheLongestNumberAtTheStart)
{
    // Spaces, tabs and line feeds are skipped even between digits, so "1 0" is 10, but a carriage
    // return or no-break space ends the reading. An exponent without digits is dropped: "1e+" is
    // 1. A sign before "&H" leaves no number.
    const ReadCase cases[] = {
        { "5", 5 },
        { "2.5", 2.5 },
        { "1,5", 1 },
        { "1 0", 10 },
        { " \t\n1\t2\n3 ", 123 },
        { "+7", 7 },
        { "-2", -2 },
        { "- 2", -2 },
        { ".5", 0.5 },
        { "5.", 5 },
        { "1.2.3", 1.2 },
        { "007", 7 },
        { "1e1", 10 },
        { "1E+2", 100 },
        { "25e-1", 2.5 },
        { "1D1", 10 },
        { "1d-1", 0.1 },
        { "1e", 1 },
        { "1e+", 1 },
        { "2e1.5", 20 },
        { "3x", 3 },
        { "&H10", 16 },
        { "&hff", 255 },
        { "&H 1 F", 31 },
        { "&HFFFFFFFFFFFF", 281474976710655.0 },
        { "&HG", 0 },
        { "&O17", 15 },
        { "&o777", 511 },
        { "&O8", 0 },
        { "&X1", 0 },
        { "-&H10", 0 },
        { "abc", 0 },
        { "", 0 },
        { "-", 0 },
        { ".", 0 },
        { "e5", 0 },
        { "\r5", 0 },
        { "\u00a05", 0 },
        { "0.0025", 0.0025 },
        { "1e300", 1e300 },
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumberText(QString::fromUtf8(c.text)).value(), c.value);
    }
}

// A value of 0 is ambiguous, since "0" and "abc" both give it; isNumber tells them apart.
TEST(NumberText, TellsANumberFromATextWithoutOne)
{
    for (const char* number : { "0", "0042", "+42", "42.0", "4.2e1", "&H2A", "&O52", ".5", "5.",
             " 4 2 ", "42abc", "-0" }) {
        SCOPED_TRACE(number);
        EXPECT_TRUE(NumberText(QString::fromUtf8(number)).isNumber());
    }
    for (const char* none : { "", " ", "abc", "-", "+", ".", "e5", "&H", "&HG", "&O8", "&X1",
             "-&H10", "\r5", "\u00a05", "\xd9\xa4\xd9\xa2" }) {
        SCOPED_TRACE(none);
        EXPECT_FALSE(NumberText(QString::fromUtf8(none)).isNumber());
    }
}

TEST(NumberText, ClampsWhatNoDoubleHolds)
{
    EXPECT_EQ(NumberText(QStringLiteral("1e400")).value(), DBL_MAX);
    EXPECT_EQ(NumberText(QStringLiteral("-1e400")).value(), -DBL_MAX);
    // The exponent itself is too large for a 64-bit integer, yet must still count as huge.
    EXPECT_EQ(NumberText(QStringLiteral("1e99999999999999999999")).value(), DBL_MAX);
    EXPECT_EQ(NumberText(QStringLiteral("1e-400")).value(), 0.0);
    // 300 hex digits make nearly 2^1200, beyond the range of a double. The 20 digits below make
    // 2^80 - 1, which fits after rounding to the nearest double.
    EXPECT_EQ(NumberText(QStringLiteral("&H") + QString(300, QLatin1Char('F'))).value(), DBL_MAX);
    EXPECT_EQ(NumberText(QStringLiteral("&H") + QString(20, QLatin1Char('F'))).value(),
        1208925819614629174706175.0);
}

struct ScaleCase
{
    const char* text;
    // The power of ten to multiply by before rounding: 3 turns 2.5 into 2500, and -2 turns 12345
    // into 123.45, rounded to 123.
    int power;
    long long rounded;
};

TEST(NumberText, ScalesAndRoundsTheDecimalValueHalfToEven)
{
    constexpr long long most = std::numeric_limits<long long>::max();
    constexpr long long least = std::numeric_limits<long long>::min();
    // Ties go to the even neighbour: 0.0025 scaled by 3 is 2.5 and gives 2, while 0.0035 is 3.5
    // and gives 4. The digits of the text count, not their nearest double: 9223372036854775.807
    // must reach the largest integer exactly. Results outside the range stop at its ends.
    const ScaleCase cases[] = {
        { "2.5", 3, 2500 },
        { "0.0025", 3, 2 },
        { "0.0015", 3, 2 },
        { "0.0035", 3, 4 },
        { "0.0005", 3, 0 },
        { "0.00050000001", 3, 1 },
        { "0.0004", 3, 0 },
        { "0.0006", 3, 1 },
        { "0.00001", 3, 0 },
        { "2.5", 0, 2 },
        { "3.5", 0, 4 },
        { "-2.5", 0, -2 },
        { "-3.5", 0, -4 },
        { "-0.0015", 3, -2 },
        { "1.4999", 0, 1 },
        { "1.5001", 0, 2 },
        { "12345", -2, 123 },
        { "12350", -2, 124 },
        { "12250", -2, 122 },
        { "&H10", 3, 16000 },
        { "&O17", 0, 15 },
        { "86400", 3, 86400000 },
        { "9223372036854775.807", 3, most },
        { "9223372036854775.8075", 3, most },
        { "1e300", 3, most },
        { "-1e300", 3, least },
        { "&HFFFFFFFFFFFF", 3, 281474976710655000 },
        { "&H"
          "FFFFFFFFFFFFFFFFFFFF",
            3, most },
        { "0", 3, 0 },
        { "abc", 3, 0 },
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumberText(QString::fromUtf8(c.text)).scaledRounded(c.power), c.rounded);
    }
}

struct PlainCase
{
    double value;
    const char* text;
};

TEST(NumberText, WritesPlainDecimalsThatReadBack)
{
    const PlainCase cases[] = {
        { 10, "10" },
        { 2.5, "2.5" },
        { 0.0025, "0.0025" },
        { 1e-5, "0.00001" },
        { 123456789012.0, "123456789012" },
        { 1e21, "1000000000000000000000" },
        { -2, "-2" },
        { 0, "0" },
        { 0.1 + 0.2, "0.30000000000000004" },
    };
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.text);
        const QString written = tk::plainDecimal(c.value);
        EXPECT_EQ(written, QLatin1String(c.text));
        EXPECT_EQ(NumberText(written).value(), c.value);
    }
    // These texts can run to hundreds of digits, so the test asks just for no exponent and an
    // exact return. 5e-324 is the smallest positive double.
    for (const double value : { 1e300, DBL_MAX, 5e-324, 1.0 / 3 }) {
        const QString written = tk::plainDecimal(value);
        EXPECT_FALSE(written.contains(QLatin1Char('e'))) << written.toStdString();
        EXPECT_EQ(NumberText(written).value(), value) << written.toStdString();
    }
}

} // namespace
