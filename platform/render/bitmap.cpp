/*
 * Moves RGBA pictures between memory and image files through stb, four bytes a pixel both ways,
 * and reports a failure as false with a message that starts with the file's path.
 */
#include "platform/render/bitmap.h"

// libstb.so carries the implementations: only the declarations are included here.
#include <stb_image.h>
#include <stb_image_write.h>

#include <climits>
#include <system_error>
#include <vector>

#include "platform/base/whole_file.h"

namespace mb {

bool savePng(const Bitmap& image, const std::filesystem::path& file, std::string& error) {
    // The cast comes first so that the product is computed in size_t and not in int.
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != size_t(image.width) * image.height * 4) {
        error = file.string() + ": no picture to write";
        return false;
    }
    std::error_code ec;
    // The error code is not looked at: if the folder cannot be made, the write below fails and
    // reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = file.string() + ": cannot write the PNG file";
        return false;
    }
    return true;
}

bool loadImage(const std::filesystem::path& file, Bitmap& image, std::string& error) {
    int w = 0, h = 0, channels = 0;
    std::vector<unsigned char> bytes;
    std::string why;
    if (!readWholeFile(file, bytes, &why)) {
        error = file.string() + ": cannot read the image (" + why + ")";
        return false;
    }
    // stb takes the length as an int, so a longer file goes straight to the failure path. The
    // final 4 asks for RGBA whatever the file holds.
    unsigned char* data = bytes.size() > size_t(INT_MAX)
                              ? nullptr
                              : stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        error = file.string() + ": cannot read the image (" + (reason ? reason : "unknown reason") + ")";
        return false;
    }
    image.width = w;
    image.height = h;
    image.rgba.assign(data, data + size_t(w) * h * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace mb
