/* The Android dependency folder holds stb's headers only (the desktop build links Debian's compiled stb):
 * the image decoder and the PNG writer the engine calls are compiled into the library here, once. */
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
