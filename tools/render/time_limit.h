#pragma once

namespace render {

/// Ends the process with status 1 once `seconds` have passed from now, whatever it is doing
/// then (reading a file on a stalled mount, waiting to write), saying so on standard error.
void endAfter(unsigned seconds);

} // namespace render
