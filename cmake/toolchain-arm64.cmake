# Cross toolchain for 64-bit ARM Linux (Debian's g++-aarch64-linux-gnu, run under qemu-aarch64).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(GEMWALL_CROSS_TRIPLE aarch64-linux-gnu)
set(GEMWALL_QEMU_ARCH aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux.cmake)
