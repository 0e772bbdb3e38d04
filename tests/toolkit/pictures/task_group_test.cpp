#include "toolkit/pictures/task_group.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Holds each task until `count` tasks have arrived: they can only all pass when they run at
// the same time.
class Meeting
{
public:
    explicit Meeting(int count)
        : m_left(count)
    {
    }
    void arrive()
    {
        std::unique_lock lock(m_mutex);
        if (--m_left == 0)
            m_all.notify_all();
        m_all.wait(lock, [&] { return m_left == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_all;
    int m_left;
};

// The threads of the process, as the system counts them.
int processThreads()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    }
    ADD_FAILURE() << "no thread count in /proc/self/status";
    return 0;
}

// Runs `count` tasks that meet and gives the threads of the process each saw once all were
// running.
std::vector<int> meetingRound(int count)
{
    Meeting meeting(count);
    std::vector<int> seen(size_t(count), 0);
    tk::TaskGroup group;
    for (int i = 0; i < count; ++i) {
        group.run([&meeting, slot = &seen[size_t(i)]] {
            meeting.arrive();
            *slot = processThreads();
        });
    }
    group.wait();
    EXPECT_TRUE(group.done());
    return seen;
}

TEST(TaskGroup, TasksOfAGroupRunTogetherAndWaitEndsWhenAllHaveEnded)
{
    const std::vector<int> first = meetingRound(4);
    for (const int threads : first)
        EXPECT_GE(threads, 5); // written by every task before wait returned, beside this thread
}

// Whatever ran before, the threads a group leaves idle run the next group: it starts none.
TEST(TaskGroup, TheThreadsOfOneGroupServeTheNext)
{
    const int count = 3;
    meetingRound(count);
    const int idle = processThreads();
    for (const int running : meetingRound(count))
        EXPECT_LE(running, idle) << "the second group started threads of its own";
}

TEST(TaskGroup, ATaskMayWaitForAGroupOfItsOwn)
{
    const int outer = 3;
    const int inner = 3;
    Meeting everyone(outer * inner);
    std::vector<int> ended(size_t(outer), 0);
    tk::TaskGroup group;
    for (int i = 0; i < outer; ++i) {
        group.run([&everyone, slot = &ended[size_t(i)]] {
            tk::TaskGroup own;
            int finished = 0;
            std::mutex counting;
            for (int j = 0; j < inner; ++j) {
                own.run([&] {
                    everyone.arrive();
                    const std::lock_guard lock(counting);
                    ++finished;
                });
            }
            own.wait();
            *slot = finished;
        });
    }
    group.wait();
    for (int i = 0; i < outer; ++i)
        EXPECT_EQ(ended[size_t(i)], inner);
}

// Work that may wait a long time is handed to a decoding thread, never run on the thread that
// hands it over, and its group waits for it as for any task.
TEST(TaskGroup, ATaskTriedRunsOnADecodingThreadAndIsWaitedFor)
{
    const std::thread::id here = std::this_thread::get_id();
    std::thread::id ranOn;
    bool ended = false;
    tk::TaskGroup group;
    ASSERT_TRUE(group.tryRun([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ranOn = std::this_thread::get_id();
        ended = true;
    }));
    group.wait();
    EXPECT_TRUE(ended);
    EXPECT_NE(ranOn, here);
}

} // namespace
