#pragma once

namespace startup {

/// Starts the program in its splash window and runs it until it ends.
int run();

} // namespace startup
