#include "platform/core/paths.h"

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <system_error>

#include "platform/base/log.h"

namespace mb {

namespace {

namespace fs = std::filesystem;

struct PathState {
    std::optional<fs::path> content;
    std::optional<fs::path> data;
    bool dataCreated = false;
};

PathState& state() {
    static PathState* s = new PathState;
    return *s;
}

fs::path homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    std::error_code ec;
    return fs::current_path(ec);
}

// SDL's answers end in a separator.
fs::path folderOf(char* sdlPath) {
    fs::path dir = sdlPath;
    SDL_free(sdlPath);
    return dir.has_filename() ? dir : dir.parent_path();
}

// Where the data has always been on Linux: $XDG_DATA_HOME/morphbot, else
// ~/.local/share/morphbot. XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
fs::path xdgDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "morphbot";
    return homeDir() / ".local" / "share" / "morphbot";
}

// SDL's folder for this game's files: %APPDATA% on Windows, the app's own storage on Android, a
// folder the page keeps in the browser; on Linux the folder above, which SDL names alike but
// takes a relative or empty XDG_DATA_HOME as it stands (a folder under wherever the game was
// started, its progress lost from one start to the next) and gives up without HOME: there the
// rule above holds. SDL makes the folder.
fs::path platformDataDir() {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg ? *xdg != '/' : !home || !*home) return xdgDataDir();
#endif
    if (char* pref = SDL_GetPrefPath("", "morphbot")) return folderOf(pref);
    return xdgDataDir();
}

// Beside the program in a build folder; an installed program (PREFIX/bin) finds it in
// PREFIX/share/morphbot.
fs::path defaultContentDir() {
    fs::path exe = Paths::executableDir();
    std::error_code ec;
    for (fs::path dir : {exe / "content", exe.parent_path() / "share" / "morphbot"})
        if (fs::is_directory(dir, ec)) return dir;
    return exe / "content";
}

}  // namespace

const fs::path& Paths::content() {
    PathState& s = state();
    if (!s.content) s.content = defaultContentDir();
    return *s.content;
}

void Paths::setContent(const fs::path& dir) { state().content = dir; }

const fs::path& Paths::data() {
    PathState& s = state();
    if (!s.data) s.data = platformDataDir();
    if (!s.dataCreated) {
        s.dataCreated = true;
        std::error_code ec;
        fs::create_directories(*s.data, ec);
        if (ec) log("paths: cannot create the data folder " + s.data->string() + ": " + ec.message());
    }
    return *s.data;
}

fs::path Paths::defaultData() {
#if defined(__linux__) && !defined(__ANDROID__)
    return xdgDataDir();  // what SDL's folder is here, worked out without making it
#else
    return platformDataDir();
#endif
}

void Paths::setData(const fs::path& dir) {
    PathState& s = state();
    s.data = dir;
    s.dataCreated = false;
}

void Paths::dataWritten() {
#ifdef __EMSCRIPTEN__
    EM_ASM(if (Module.morphbotPersist) Module.morphbotPersist(););
#endif
}

fs::path Paths::executableDir() {
    if (char* base = SDL_GetBasePath()) return folderOf(base);
    std::error_code ec;
    return fs::current_path(ec);
}

}  // namespace mb
