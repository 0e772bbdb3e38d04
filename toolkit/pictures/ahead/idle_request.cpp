#include "toolkit/pictures/ahead/idle_request.h"

#include <QObject>

namespace tk {

IdleRequest::IdleRequest()
    : m_context(std::make_unique<QObject>())
{
}

// The context goes with the request: a call posted to it and not yet run is dropped.
IdleRequest::~IdleRequest() = default;

void IdleRequest::post(std::function<void()> request)
{
    m_request = std::move(request);
    if (m_posted)
        return;
    m_posted = true;
    QMetaObject::invokeMethod(
        m_context.get(), [this] { run(); }, Qt::QueuedConnection);
}

void IdleRequest::run()
{
    m_posted = false;
    const std::function<void()> request = std::move(m_request);
    m_request = nullptr;
    if (request)
        request();
}

} // namespace tk
