#include "startup/program.h"
#include "toolkit/app.h"
#include "toolkit/platform/command_line.h"
#include "toolkit/platform/qt_messages.h"
#include "toolkit/platform/session_bus.h"

#include <QApplication>

#include <optional>

namespace {
const char* const usageText
    = "usage: lumivue [PATH...]\n"
      "Shows the pictures of a folder. With a folder, the viewer starts in it; with a file, it\n"
      "starts in the file's folder and shows that picture. Of several paths the first decides.\n"
      "\n"
      "  -h, --help     print this help and end\n"
      "      --version  print the name and version and end\n";
} // namespace

int main(int argc, char* argv[])
{
    // Read before the application object, which needs a display.
    const tk::CommandLine line = tk::parseCommandLine(argc, argv);
    if (const std::optional<int> status = tk::answerCommandLine(line, "lumivue", usageText))
        return *status;
    tk::routeQtMessages("lumivue");
    tk::startNoSessionBus();
    // Qt sees the program's name only, so that no path is taken for one of its options.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    return startup::run(line.operands);
}
