#pragma once

#include <functional>
#include <memory>

namespace tk {

/// Tasks run together on the program's decoding threads. The threads live as long as the
/// program, which joins them when it ends: a thread started for each band of each picture would
/// cost its start, and the scheduler places a thread that a fresh thread starts on that thread's
/// own core until it balances them again, which slows a whole decode by about a third. A task never
/// queues behind another one: it takes an idle thread or a new one, so it may itself wait for a
/// group of its own. Thread-safe.
class TaskGroup
{
public:
    TaskGroup();
    /// Waits for the tasks still running.
    ~TaskGroup();
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    /// Runs `task` on a decoding thread; on this thread, before it returns, when no thread is free
    /// and none can be started.
    void run(std::function<void()> task);
    /// Runs `task` on a decoding thread where one is free or can be started; false, and nothing
    /// run, otherwise. For work that may wait a long time, which must not hold up this thread.
    bool tryRun(std::function<void()> task);
    /// Waits until every task run so far has ended.
    void wait();
    /// Whether every task run so far has ended.
    bool done() const;
    /// Runs `wake` when the program ends, before its decoding threads are joined: a task that
    /// may wait for long is told so to stop waiting.
    static void whenEnding(std::function<void()> wake);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace tk
