// The one copy of stb_image_resize's code, compiled as its authors wrote it.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>
