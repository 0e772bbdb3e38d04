#include "toolkit/platform/session_bus.h"

#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>

namespace tk {

namespace {
// Where the bus library looks for the session bus: the variable, else the user's bus socket.
bool sessionBusKnown()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat info
    {
    };
    return !runtime.isEmpty() && stat((runtime + "/bus").constData(), &info) == 0
        && S_ISSOCK(info.st_mode);
}
} // namespace

void startNoSessionBus()
{
    // An address of no known kind: the library fails to connect, and launches nothing.
    if (!sessionBusKnown())
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

} // namespace tk
