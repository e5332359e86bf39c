#pragma once
// RGBA pictures on the CPU: screenshots, textures read from files.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace mb {

struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows from the top, 4 bytes a pixel

    const uint8_t* pixel(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// Writes a PNG; the folder is created if missing. On failure `error` says why.
bool savePng(const Bitmap& image, const std::filesystem::path& file, std::string& error);
// Reads PNG, JPEG, TGA or BMP into RGBA.
bool loadImage(const std::filesystem::path& file, Bitmap& image, std::string& error);

}  // namespace mb
