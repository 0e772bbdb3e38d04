#pragma once

#include <functional>
#include <memory>

class QTimer;

namespace tk {

/// Splits an interval longer than the platform timer can count into pieces it can: the
/// timer is armed with current(), and after each piece has run out, pieceDone() says whether
/// the whole interval has, in which case the next interval begins.
class IntervalPieces
{
public:
    explicit IntervalPieces(long long limit);

    /// Begins a fresh interval of `total` milliseconds (above 0).
    void begin(long long total);
    /// The length of the piece now running.
    long long current() const;
    /// Marks the running piece as elapsed; returns true when that ended the whole interval.
    bool pieceDone();

private:
    long long m_limit;
    long long m_total = 0;
    long long m_remaining = 0;
};

/// A timer that runs OnTimer every Interval milliseconds while it is enabled. An interval of 0
/// gives no ticks; enabling it when it is off, or setting its interval while it runs, starts a
/// fresh interval.
/// Any interval up to the range of long long runs at its own length: intervals the platform
/// timer cannot count in one go are counted in pieces.
/// In manual mode (tests) no real timer runs and tick() fires one tick.
class Timer
{
public:
    Timer();
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    long long Interval() const { return m_interval; }
    void setInterval(long long milliseconds);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    /// Fires one tick as the running timer would; does nothing when no tick would come.
    /// Returns whether the handler ran.
    bool tick();

    /// Manual mode for every timer made after the call.
    static void setManualMode(bool manual);

    /// The timer event.
    std::function<void()> OnTimer;

private:
    void restart();
    void pieceElapsed();

    std::unique_ptr<QTimer> m_timer;
    IntervalPieces m_pieces;
    long long m_interval = 0;
    bool m_enabled = false;
};

} // namespace tk
