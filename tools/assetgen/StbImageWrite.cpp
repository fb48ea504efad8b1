// stb's image writer (PNG and JPEG), compiled here with this project's floating-point flags instead of taken
// from the system's stb library: that one is built with fused multiply-add on ARM, and its JPEG encoder (a
// float DCT) would write other bytes on another processor. Its definitions take the place of the library's.
// The encoder shifts negative values left (defined in C++20, and what every compiler here does), so this file
// is built without the sanitizer's shift check (tools/CMakeLists.txt, tests/CMakeLists.txt).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop
