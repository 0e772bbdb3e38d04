#pragma once

// Tests that measure the memory a process holds: ThreadSanitizer's allocator takes the place of
// the C library's and keeps shadow memory beside every block, several times the program's own,
// so under it they measure the sanitizer, and skip.

namespace testing_support {

#if defined(__SANITIZE_THREAD__)
inline constexpr bool memoryMeasured = false;
#else
inline constexpr bool memoryMeasured = true;
#endif

inline constexpr const char* memoryNotMeasured
    = "ThreadSanitizer's allocator and shadow memory hide the program's own memory";

} // namespace testing_support
