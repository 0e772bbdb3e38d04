#include "toolkit/platform/qt_messages.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <string>

namespace {

class QtMessages : public ::testing::Test
{
protected:
    void SetUp() override { tk::routeQtMessages("lumivue-test"); }
    void TearDown() override { qInstallMessageHandler(nullptr); }
};

// Qt's own warnings stay off the error stream of a release build; a debug build shows them.
TEST_F(QtMessages, WarningsAreQuietInReleaseBuilds)
{
    testing::internal::CaptureStderr();
    qWarning("a warning from Qt");
    qCritical("a critical message from Qt");
    const std::string written = testing::internal::GetCapturedStderr();
#ifdef NDEBUG
    EXPECT_EQ(written, "");
#else
    EXPECT_NE(written.find("a warning from Qt"), std::string::npos);
#endif
}

// Once the application runs, a fatal message is a fault: it is written, then the program
// aborts as Qt's own handler does.
TEST_F(QtMessages, AFatalMessageReachesTheErrorStreamInEveryBuild)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        qFatal("the toolkit cannot go on"), "(^|\n)lumivue-test: the toolkit cannot go on\n");
}

} // namespace
