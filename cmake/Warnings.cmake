# One INTERFACE target carries the warning flags, the Qt defines and the sanitizers.
add_library(lumivue_options INTERFACE)
target_compile_features(lumivue_options INTERFACE cxx_std_20)
target_compile_definitions(lumivue_options INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_KEYWORDS QT_NO_FOREACH)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(lumivue_options INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wold-style-cast -Wnon-virtual-dtor
        -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough -Wformat=2 -Wextra-semi
        -Wduplicated-cond -Wduplicated-branches -Wlogical-op -Wsuggest-override -Werror)
else()
    target_compile_options(lumivue_options INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wold-style-cast -Wnon-virtual-dtor
        -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough -Wformat=2 -Wextra-semi
        -Wno-unknown-warning-option -Werror)
endif()

option(LUMIVUE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(LUMIVUE_SANITIZE)
    target_compile_options(lumivue_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(lumivue_options INTERFACE -fsanitize=address,undefined)
endif()

option(LUMIVUE_SANITIZE_THREAD "Build with ThreadSanitizer" OFF)
if(LUMIVUE_SANITIZE_THREAD)
    if(LUMIVUE_SANITIZE)
        message(FATAL_ERROR "ThreadSanitizer and AddressSanitizer cannot be combined")
    endif()
    target_compile_options(lumivue_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(lumivue_options INTERFACE -fsanitize=thread)
endif()
