#include "toolkit/timer.h"

#include "toolkit/dispatch.h"

#include <QTimer>

#include <algorithm>
#include <limits>

namespace tk {

namespace {
bool g_manual = false;
// Qt counts intervals in int milliseconds: a little over 24 days.
constexpr long long qtTimerLimit = std::numeric_limits<int>::max();
} // namespace

IntervalPieces::IntervalPieces(long long limit)
    : m_limit(limit)
{
}

void IntervalPieces::begin(long long total)
{
    m_total = total;
    m_remaining = total;
}

long long IntervalPieces::current() const
{
    return std::min(m_remaining, m_limit);
}

bool IntervalPieces::pieceDone()
{
    m_remaining -= current();
    if (m_remaining > 0)
        return false;
    m_remaining = m_total;
    return true;
}

Timer::Timer()
    : m_pieces(qtTimerLimit)
{
    if (!g_manual) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(false);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(
            m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { pieceElapsed(); });
    }
}

Timer::~Timer() = default;

void Timer::setManualMode(bool manual)
{
    g_manual = manual;
}

void Timer::setInterval(long long milliseconds)
{
    m_interval = milliseconds;
    restart();
}

// Enabling a timer that already runs leaves its interval running, as the program expects when
// it resumes a show whose timer never stopped.
void Timer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    restart();
}

bool Timer::tick()
{
    if (!m_enabled || m_interval <= 0 || programEnded())
        return false;
    dispatch(OnTimer);
    return true;
}

void Timer::restart()
{
    if (!m_timer)
        return;
    m_timer->stop();
    if (m_enabled && m_interval > 0) {
        m_pieces.begin(m_interval);
        m_timer->start(static_cast<int>(m_pieces.current()));
    }
}

// The next piece is armed before the tick runs, so a handler that restarts the timer wins.
void Timer::pieceElapsed()
{
    const long long before = m_pieces.current();
    const bool whole = m_pieces.pieceDone();
    if (m_pieces.current() != before)
        m_timer->start(static_cast<int>(m_pieces.current()));
    if (whole)
        tick();
}

} // namespace tk
