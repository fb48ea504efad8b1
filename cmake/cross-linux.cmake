# Shared part of the Linux cross toolchains: Debian's cross compiler for GEMWALL_CROSS_TRIPLE, the target's
# libraries from Debian's multiarch folders, and qemu-user to run what the build made (tests, test discovery).
# Included by toolchain-arm64.cmake and toolchain-armhf.cmake, which set the triple and the processor.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${GEMWALL_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${GEMWALL_CROSS_TRIPLE}-g++)
# GCC notes on ARM that the passing of some standard types changed in GCC 7.1: everything here is built by one
# compiler, so the old ABI never meets the new one.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
# The debug presets add the undefined-behaviour sanitizer (the address sanitizer's shadow memory does not work
# under qemu-user, so GEMWALL_SANITIZE stays off there).
if(GEMWALL_CROSS_UBSAN)
  set(ubsan "-fsanitize=undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer ${GEMWALL_CROSS_UBSAN_FLAGS}")
  string(APPEND CMAKE_C_FLAGS_INIT " ${ubsan}")
  string(APPEND CMAKE_CXX_FLAGS_INIT " ${ubsan}")
  set(CMAKE_EXE_LINKER_FLAGS_INIT "-fsanitize=undefined")
  set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fsanitize=undefined")
endif()
# The multiarch libraries and pkg-config files live under /usr/lib/<triple>; headers are shared in /usr/include.
# CMake finds packages there through CMAKE_LIBRARY_ARCHITECTURE, which it takes from the compiler.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${GEMWALL_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# The target's dynamic loader and libraries are installed by multiarch at their usual paths, so qemu needs no
# prefix of its own.
find_program(GEMWALL_QEMU qemu-${GEMWALL_QEMU_ARCH} qemu-${GEMWALL_QEMU_ARCH}-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${GEMWALL_QEMU})
