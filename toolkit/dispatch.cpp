#include "toolkit/dispatch.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <map>

namespace tk {

namespace {
bool g_ended = false;
int g_depth = 0;
std::map<const void*, std::function<void()>>& closers()
{
    static std::map<const void*, std::function<void()>> map;
    return map;
}
} // namespace

void End()
{
    if (!g_ended) {
        g_ended = true;
        auto windows = closers();
        for (auto& [owner, close] : windows)
            close();
        // With no event loop running there is none to leave; a quit asked for then would stay
        // pending in Qt and end the next loop at once, closing a later box as it opens.
        if (QThread::currentThread()->loopLevel() > 0)
            QCoreApplication::exit(0);
    }
    throw ProgramEnded {};
}

bool programEnded()
{
    return g_ended;
}
void resetProgramEnded()
{
    g_ended = false;
}

void dispatch(const std::function<void()>& handler)
{
    if (g_ended || !handler)
        return;
    // A nested handler runs without a catch, so End inside it also stops the handlers that called
    // it.
    if (g_depth > 0) {
        handler();
        return;
    }
    ++g_depth;
    try {
        handler();
    } catch (const ProgramEnded&) {
    } catch (const std::exception& e) {
        // The program logs nothing; a debug build tells the developer what escaped.
#ifndef NDEBUG
        std::fprintf(stderr, "lumivue: handler failed: %s\n", e.what());
#else
        (void)e;
#endif
    } catch (...) {
#ifndef NDEBUG
        std::fprintf(stderr, "lumivue: handler failed\n");
#endif
    }
    --g_depth;
}

void onProgramEnd(const void* owner, std::function<void()> close)
{
    closers()[owner] = std::move(close);
}

void forgetProgramEnd(const void* owner)
{
    closers().erase(owner);
}

} // namespace tk
