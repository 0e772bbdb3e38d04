/*
 * Checks how an interval too long for one timer is split into pieces, by reading the current piece
 * and reporting it done until the interval ends.
 */
#include "toolkit/timer.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// The pieces armed for one whole interval, and whether each ended it.
std::vector<long long> piecesOf(tk::IntervalPieces& pieces)
{
    std::vector<long long> armed;
    bool whole = false;
    // The cap turns an interval that never ends into a failed comparison instead of a hang.
    while (!whole && armed.size() < 100) {
        armed.push_back(pieces.current());
        whole = pieces.pieceDone();
    }
    return armed;
}

TEST(IntervalPieces, CountsLongIntervalsInPiecesTheTimerCanArm)
{
    struct Case
    {
        long long total;
        std::vector<long long> pieces;
    };
    // An exact multiple such as 2000 ends with its second full piece; no piece of zero length
    // follows.
    const Case cases[] = {
        { 1, { 1 } },
        { 1000, { 1000 } },
        { 1001, { 1000, 1 } },
        { 2000, { 1000, 1000 } },
        { 3500, { 1000, 1000, 1000, 500 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        tk::IntervalPieces pieces(1000);
        pieces.begin(c.total);
        EXPECT_EQ(piecesOf(pieces), c.pieces);
        // The next interval starts over with the same pieces.
        EXPECT_EQ(piecesOf(pieces), c.pieces);
    }
}

TEST(IntervalPieces, CarriesIntervalsBeyondQtsIntMilliseconds)
{
    constexpr long long most = std::numeric_limits<long long>::max();
    constexpr long long qtLimit = std::numeric_limits<int>::max();
    tk::IntervalPieces days(qtLimit);
    days.begin(3 * qtLimit + 7);
    EXPECT_EQ(piecesOf(days), (std::vector<long long> { qtLimit, qtLimit, qtLimit, 7 }));
    // Two full pieces would make 2^63, one more than the type holds, so rounding the total up to
    // whole pieces would overflow.
    tk::IntervalPieces longest(most / 2 + 1);
    longest.begin(most);
    EXPECT_EQ(piecesOf(longest), (std::vector<long long> { most / 2 + 1, most / 2 }));
}

TEST(IntervalPieces, BeginStartsAFreshInterval)
{
    tk::IntervalPieces pieces(1000);
    pieces.begin(2500);
    EXPECT_FALSE(pieces.pieceDone());
    // Drops the 1500 still left of the first interval.
    pieces.begin(300);
    EXPECT_EQ(pieces.current(), 300);
    EXPECT_TRUE(pieces.pieceDone());
    EXPECT_EQ(pieces.current(), 300);
}

} // namespace
