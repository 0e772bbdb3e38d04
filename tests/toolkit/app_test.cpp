#include "toolkit/app.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <string>

namespace {

// Qt's own warnings stay off the error stream of a release build; a debug build shows them.
TEST(App, QtMessagesAreQuietInReleaseBuilds)
{
    tk::App::quietQtMessages();
    testing::internal::CaptureStderr();
    qWarning("a warning from Qt");
    qCritical("a critical message from Qt");
    const std::string written = testing::internal::GetCapturedStderr();
    qInstallMessageHandler(nullptr);
#ifdef NDEBUG
    EXPECT_EQ(written, "");
#else
    EXPECT_NE(written.find("a warning from Qt"), std::string::npos);
#endif
}

} // namespace
