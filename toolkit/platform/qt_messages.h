#pragma once

namespace tk {

/// Routes Qt's own messages for the rest of the run. Warnings and the like (about the
/// platform, fonts and so on) stay off the error stream in release builds, as the program logs
/// nothing; debug builds still show them. A fatal message always reaches the error stream,
/// after `program` and a colon. One that comes while the application object is being made
/// means the window system is out of reach: the program says it cannot open the display and
/// why, and ends with status 1 rather than aborting.
void routeQtMessages(const char* program);

} // namespace tk
