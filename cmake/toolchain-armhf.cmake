# Cross toolchain for 32-bit ARM Linux, hard-float ABI (Debian's g++-arm-linux-gnueabihf, run under qemu-arm).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(GEMWALL_CROSS_TRIPLE arm-linux-gnueabihf)
set(GEMWALL_QEMU_ARCH arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
