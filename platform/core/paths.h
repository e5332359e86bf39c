#pragma once
// Where the game finds its content and keeps its data.
#include <filesystem>

namespace mb {

struct Paths {
    // The content folder (scenes, templates, sounds). Default: "content" beside the executable,
    // else ../share/morphbot from it (an installed game).
    static const std::filesystem::path& content();
    static void setContent(const std::filesystem::path& dir);
    // The data folder (settings store, event log, log file, screenshots).
    // Default: SDL's folder for the game's own files (SDL_GetPrefPath), which on Linux is
    // $XDG_DATA_HOME/morphbot, else ~/.local/share/morphbot. Created on first use.
    static const std::filesystem::path& data();
    static void setData(const std::filesystem::path& dir);
    // Where data() is when no folder was set; on Linux worked out without making it (for --help).
    static std::filesystem::path defaultData();
    // A file of the data folder was completely written. In the browser the folder lives in
    // memory and is copied to the page's storage now; elsewhere it is on disk already.
    static void dataWritten();
    // The folder of the running executable (SDL_GetBasePath).
    static std::filesystem::path executableDir();
};

}  // namespace mb
