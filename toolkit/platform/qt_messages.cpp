#include "toolkit/platform/qt_messages.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace tk {

namespace {
const char* programName = "";
QtMessageHandler qtHandler = nullptr;
// What the platform said first while the application object was being made: why it failed.
QString platformComplaint;

void writeLine(const QString& text)
{
    std::fprintf(stderr, "%s: %s\n", programName, text.toLocal8Bit().constData());
}

[[noreturn]] void endForFatal(const QString& message)
{
    if (QCoreApplication::startingUp()) {
        const QString display = qEnvironmentVariable("DISPLAY");
        const QString why = platformComplaint.isEmpty() ? message : platformComplaint;
        writeLine(QStringLiteral("cannot open display %1: %2")
                      .arg(display.isEmpty() ? QStringLiteral("(DISPLAY is not set)") : display,
                          why.trimmed()));
        writeLine(message.trimmed());
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    writeLine(message.trimmed());
    std::abort();
}

void route(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg)
        endForFatal(message);
    const bool fromPlatform
        = context.category && QLatin1String(context.category).startsWith(QLatin1String("qt.qpa"));
    if (fromPlatform && platformComplaint.isEmpty() && QCoreApplication::startingUp())
        platformComplaint = message;
#ifdef NDEBUG
    Q_UNUSED(context)
#else
    if (qtHandler)
        qtHandler(type, context, message);
#endif
}
} // namespace

void routeQtMessages(const char* program)
{
    programName = program;
    QtMessageHandler previous = qInstallMessageHandler(route);
    if (previous != route)
        qtHandler = previous;
}

} // namespace tk
