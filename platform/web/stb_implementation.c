// The browser build's copy of the stb libraries' code. The desktop links Debian's libstb,
// which holds it; the browser has only the headers, so the code is compiled in here once.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#include <stb/stb_vorbis.h>
