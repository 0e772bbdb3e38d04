#include "toolkit/dispatch.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Whatever a handler throws stops there: the next event's handler runs as usual, and a
// release build writes nothing about it (a debug build tells the developer).
TEST(Dispatch, AnExceptionEscapingAHandlerStopsThereSilently)
{
    for (int round = 0; round < 2; ++round) {
        testing::internal::CaptureStderr();
        EXPECT_NO_THROW(tk::dispatch([round] {
            if (round == 0)
                throw std::runtime_error("broken handler");
            throw 42;
        }));
        const std::string written = testing::internal::GetCapturedStderr();
#ifdef NDEBUG
        EXPECT_EQ(written, "");
#else
        EXPECT_NE(written.find("handler failed"), std::string::npos);
#endif
    }
    bool ran = false;
    tk::dispatch([&] { ran = true; });
    EXPECT_TRUE(ran);
}

// Ending the program outside any event loop leaves nothing behind for the loops that run
// after it, as a test that ends the program leaves nothing for the next test.
TEST(Dispatch, EndingOutsideAnEventLoopLeavesLaterLoopsRunning)
{
    EXPECT_THROW(tk::End(), tk::ProgramEnded);
    tk::resetProgramEnded();
    QEventLoop loop;
    bool ran = false;
    QTimer::singleShot(0, &loop, [&] {
        ran = true;
        loop.quit();
    });
    loop.exec();
    EXPECT_TRUE(ran);
}

} // namespace
