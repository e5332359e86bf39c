#include "platform/core/paths.h"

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

fs::path defaultDataDir() {
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "morphbot";
    return homeDir() / ".local" / "share" / "morphbot";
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
    if (!s.data) s.data = defaultDataDir();
    if (!s.dataCreated) {
        s.dataCreated = true;
        std::error_code ec;
        fs::create_directories(*s.data, ec);
        if (ec) log("paths: cannot create the data folder " + s.data->string() + ": " + ec.message());
    }
    return *s.data;
}

fs::path Paths::defaultData() { return defaultDataDir(); }

void Paths::setData(const fs::path& dir) {
    PathState& s = state();
    s.data = dir;
    s.dataCreated = false;
}

fs::path Paths::executableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return fs::current_path(ec);
    return exe.parent_path();
}

}  // namespace mb
