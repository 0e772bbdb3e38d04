#include "toolkit/pictures/task_group.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace tk {

struct TaskGroup::State
{
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

namespace {
// A task finds an idle thread or a new one, up to this many; beyond, it runs on the thread that
// hands it over. So no task waits behind another, and a task may wait for tasks of its own.
constexpr int maxThreads = 64;

// A task and what tells its group that it ended, which runs once its thread is free again, so
// that the group's next task finds that thread idle.
struct Task
{
    std::function<void()> work;
    std::function<void()> ended;
};

class DecodeThreads
{
public:
    // False when no thread is free for the task and none can be started.
    bool submit(Task& task)
    {
        std::unique_lock lock(m_mutex);
        if (m_idle <= int(m_tasks.size())) {
            if (m_threads == maxThreads)
                return false;
            try {
                std::thread([this] { serve(); }).detach();
            } catch (const std::system_error&) {
                return false;
            }
            ++m_threads;
        }
        m_tasks.push_back(std::move(task));
        lock.unlock();
        m_queued.notify_one();
        return true;
    }

private:
    // Runs tasks as they come; never ends.
    void serve()
    {
        std::unique_lock lock(m_mutex);
        ++m_idle;
        for (;;) {
            m_queued.wait(lock, [&] { return !m_tasks.empty(); });
            --m_idle;
            Task task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task.work();
            task.work = nullptr;
            lock.lock();
            ++m_idle;
            lock.unlock();
            task.ended();
            task.ended = nullptr;
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<Task> m_tasks;
    int m_threads = 0;
    int m_idle = 0;
};

// The task counted among its group's until it ends.
template <typename State>
Task countedIn(const std::shared_ptr<State>& group, std::function<void()> work)
{
    {
        const std::lock_guard lock(group->mutex);
        ++group->running;
    }
    return Task { std::move(work), [state = group] {
                     {
                         const std::lock_guard lock(state->mutex);
                         --state->running;
                     }
                     state->ended.notify_all();
                 } };
}

// Never destroyed: its threads wait for work until the program ends.
DecodeThreads& threads()
{
    static DecodeThreads* const instance = new DecodeThreads;
    return *instance;
}
} // namespace

TaskGroup::TaskGroup()
    : m_state(std::make_shared<State>())
{
}

TaskGroup::~TaskGroup()
{
    wait();
}

void TaskGroup::run(std::function<void()> task)
{
    Task counted = countedIn(m_state, std::move(task));
    if (!threads().submit(counted)) {
        counted.work();
        counted.ended();
    }
}

bool TaskGroup::tryRun(std::function<void()> task)
{
    Task counted = countedIn(m_state, std::move(task));
    if (threads().submit(counted))
        return true;
    counted.ended();
    return false;
}

void TaskGroup::wait()
{
    std::unique_lock lock(m_state->mutex);
    m_state->ended.wait(lock, [&] { return m_state->running == 0; });
}

bool TaskGroup::done() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->running == 0;
}

} // namespace tk
