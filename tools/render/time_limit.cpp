#include "time_limit.h"

#include <csignal>
#include <unistd.h>

namespace render {

namespace {

void endNow(int /*signal*/)
{
    // Only calls that are safe in a signal handler, whichever thread it lands on.
    static const char message[] = "lumivue-render: time limit reached\n";
    const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    static_cast<void>(written);
    _exit(1);
}

} // namespace

void endAfter(unsigned seconds)
{
    struct sigaction action = {};
    action.sa_handler = endNow;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    alarm(seconds);
}

} // namespace render
