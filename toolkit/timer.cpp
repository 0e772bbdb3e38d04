#include "toolkit/timer.h"

#include "toolkit/app.h"

#include <QTimer>

#include <limits>

namespace tk {

namespace {
bool g_manual = false;
// Qt counts intervals in int milliseconds: a little over 24 days.
constexpr long long qtTimerLimit = std::numeric_limits<int>::max();
} // namespace

Timer::Timer()
{
    if (!g_manual) {
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(false);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { tick(); });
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

void Timer::setEnabled(bool enabled)
{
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
    if (m_enabled && m_interval > 0 && m_interval <= qtTimerLimit)
        m_timer->start(static_cast<int>(m_interval));
}

} // namespace tk
