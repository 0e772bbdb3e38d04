#pragma once

#include <functional>

namespace tk {

/// Thrown by End() to unwind the running handler chain; caught by the dispatch.
struct ProgramEnded
{
};

/// Ends the program: closes every window, runs no further handler and unwinds the running
/// handler chain at once. Never returns.
[[noreturn]] void End();

/// True once End() ran. Tests read it; a test fixture resets it.
bool programEnded();
void resetProgramEnded();

/// Runs a handler as an entry from the event loop: ending the program stops it quietly,
/// and nothing it throws reaches Qt. Inside a running handler it calls straight through, so
/// nested presses run inside their presser.
void dispatch(const std::function<void()>& handler);

/// Registers a function that closes one window when the program ends.
void onProgramEnd(const void* owner, std::function<void()> close);
void forgetProgramEnd(const void* owner);

} // namespace tk
