#pragma once

#include <functional>
#include <memory>

class QObject;

namespace tk {

/// Work asked for the next time the program is idle, on the user-interface thread: a later
/// request replaces one not yet run, and the request runs once, when the events posted before
/// it have been handled.
class IdleRequest
{
public:
    IdleRequest();
    ~IdleRequest();
    IdleRequest(const IdleRequest&) = delete;
    IdleRequest& operator=(const IdleRequest&) = delete;

    void post(std::function<void()> request);
    /// Forgets the request not yet run.
    void cancel() { m_request = nullptr; }
    /// Whether a request was posted and has not run yet (it may have been cancelled).
    bool posted() const { return m_posted; }

private:
    void run();

    std::unique_ptr<QObject> m_context;
    std::function<void()> m_request;
    bool m_posted = false;
};

} // namespace tk
