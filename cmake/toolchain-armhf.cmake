# Cross toolchain for 32-bit ARM Linux, hard-float ABI (Debian's g++-arm-linux-gnueabihf, run under qemu-arm).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(GEMWALL_CROSS_TRIPLE arm-linux-gnueabihf)
set(GEMWALL_QEMU_ARCH arm)
# Thumb code addresses carry a low bit of 1, which the sanitizer's alignment check takes for a misaligned
# reference wherever a function binds to a reference (a std::function made from a function name). The
# sanitized build is compiled as ARM code, whose functions are aligned, so the check keeps its meaning.
set(GEMWALL_CROSS_UBSAN_FLAGS "-marm")
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
