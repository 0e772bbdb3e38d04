#pragma once

#include <functional>
#include <memory>

class QTimer;

namespace tk {

/// A timer that runs OnTimer every Interval milliseconds while it is enabled. An interval of 0
/// gives no ticks; enabling it, or setting its interval while it runs, starts a fresh interval.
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

    std::unique_ptr<QTimer> m_timer;
    long long m_interval = 0;
    bool m_enabled = false;
};

} // namespace tk
