#pragma once
// The player's settings of the program itself, kept between runs in user-settings.json in the
// data folder: the window's size, place and fullscreen, and the master volume.
//   {"window": {"width": 1280, "height": 720, "x": 320, "y": 180, "fullscreen": false}, "volume": 1}
// Written like the settings store (a temporary file renamed over the old one); a file that
// cannot be read gives the defaults and says why. The command line overrides what it holds.
#include <filesystem>
#include <optional>
#include <string>

namespace mb {

struct UserSettings {
    int width = 1280, height = 720;  // the window's size when not fullscreen
    std::optional<int> x, y;         // where it was; none: centred
    bool fullscreen = false;
    double volume = 1;

    static std::filesystem::path file(const std::filesystem::path& dataFolder);
    // A missing file gives the defaults. A bad one gives the defaults too, and false with
    // `error` naming the file, the place and the fault.
    static bool load(const std::filesystem::path& file, UserSettings& out, std::string& error);
    // Replaces the file whole (replaceFile): a crash leaves the old settings or the new ones.
    bool save(const std::filesystem::path& file, std::string& error) const;
};

}  // namespace mb
