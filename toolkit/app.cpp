/*
 * Gives the program's title, folder and version, the last from macros fixed at build time, and
 * silences Qt's log output.
 */
#include "toolkit/app.h"

#include <QCoreApplication>

#include <cstdlib>

namespace tk {

QString App::Title()
{
    return QStringLiteral("Lumivue Viewer by Brannock LTD");
}
QString App::Path()
{
    return QCoreApplication::applicationDirPath();
}
int App::Major()
{
    return LUMIVUE_VERSION_MAJOR;
}
int App::Minor()
{
    return LUMIVUE_VERSION_MINOR;
}
int App::Revision()
{
    return LUMIVUE_VERSION_PATCH;
}

void App::quietQtMessages()
{
#ifdef NDEBUG
    // The handler drops the message text, but a fatal message still aborts the process.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
        if (type == QtFatalMsg)
            std::abort();
    });
#endif
}

} // namespace tk
