#include "support/scripted_dialogs.h"
#include "toolkit/dispatch.h"
#include "toolkit/platform/drives.h"
#include "toolkit/platform/session_bus.h"
#include "toolkit/timer.h"

#include <QApplication>
#include <QDir>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace testing_support {

namespace {
ScriptedDialogs* g_dialogs = nullptr;

// Every test starts with no boxes queued, the program running and no folder remembered,
// and fails if it left an answer unused.
class ProgramState final : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        g_dialogs->reset();
        tk::resetProgramEnded();
        tk::forgetFolders();
        tk::setDriveTable({});
    }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (g_dialogs->hasUnusedAnswers())
            ADD_FAILURE() << "a scripted box answer was never used";
    }
};
} // namespace

ScriptedDialogs& dialogs()
{
    return *g_dialogs;
}

} // namespace testing_support

int main(int argc, char* argv[])
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("QT_HASH_SEED", "0", 1);
    // The tests never read the developer's own settings or registry file.
    QTemporaryDir settings;
    setenv("XDG_CONFIG_HOME", qPrintable(settings.filePath(QStringLiteral("home"))), 1);
    setenv("XDG_CONFIG_DIRS", qPrintable(settings.filePath(QStringLiteral("system"))), 1);
    // As the program: no bus daemon started for the windows the tests make.
    tk::startNoSessionBus();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    tk::Timer::setManualMode(true);
    auto scripted = std::make_unique<testing_support::ScriptedDialogs>();
    testing_support::g_dialogs = scripted.get();
    tk::setDialogs(std::move(scripted));
    ::testing::UnitTest::GetInstance()->listeners().Append(new testing_support::ProgramState);
    return RUN_ALL_TESTS();
}
