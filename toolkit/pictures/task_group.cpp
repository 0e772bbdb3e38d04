#include "toolkit/pictures/task_group.h"

#include <QCoreApplication>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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
    // False when no thread is free for the task and none can be started, or the threads ended.
    bool submit(Task& task)
    {
        std::unique_lock lock(m_mutex);
        if (m_ended)
            return false;
        if (m_idle <= int(m_tasks.size())) {
            if (int(m_threads.size()) == maxThreads)
                return false;
            try {
                m_threads.emplace_back([this] { serve(); });
            } catch (const std::system_error&) {
                return false;
            }
        }
        m_tasks.push_back(std::move(task));
        lock.unlock();
        m_queued.notify_one();
        return true;
    }

    // Lets each thread finish the tasks handed over and joins it; tasks handed over later run
    // on the thread that hands them over.
    void end()
    {
        std::vector<std::thread> threads;
        std::vector<std::function<void()>> wakes;
        {
            const std::lock_guard lock(m_mutex);
            m_ended = true;
            threads.swap(m_threads);
            wakes.swap(m_wakes);
        }
        for (const std::function<void()>& wake : wakes)
            wake();
        m_queued.notify_all();
        for (std::thread& thread : threads)
            thread.join();
    }

    void whenEnding(std::function<void()> wake)
    {
        const std::lock_guard lock(m_mutex);
        m_wakes.push_back(std::move(wake));
    }

private:
    // Runs tasks as they come, until the threads end and none is left.
    void serve()
    {
        std::unique_lock lock(m_mutex);
        ++m_idle;
        for (;;) {
            m_queued.wait(lock, [&] { return !m_tasks.empty() || m_ended; });
            if (m_tasks.empty())
                return;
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
    std::vector<std::thread> m_threads;
    std::vector<std::function<void()>> m_wakes;
    int m_idle = 0;
    bool m_ended = false;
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

// Never destroyed, so that a picture released while the program ends may still hand its buffer
// over; the threads are joined at exit, by threadsOwner.
DecodeThreads& threads()
{
    static DecodeThreads* const instance = new DecodeThreads;
    return *instance;
}

void endThreads()
{
    threads().end();
}

// Owns the decoding threads: made before main starts, it ends them when the application object
// goes, while Qt still holds what each thread keeps of its own (its font cache), or at the latest
// when the program ends, and joins each.
struct ThreadsOwner
{
    ThreadsOwner()
    {
        threads();
        qAddPostRoutine(endThreads);
    }
    ~ThreadsOwner() { endThreads(); }
    ThreadsOwner(const ThreadsOwner&) = delete;
    ThreadsOwner& operator=(const ThreadsOwner&) = delete;
};
const ThreadsOwner threadsOwner;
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

void TaskGroup::whenEnding(std::function<void()> wake)
{
    threads().whenEnding(std::move(wake));
}

bool TaskGroup::done() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->running == 0;
}

} // namespace tk
