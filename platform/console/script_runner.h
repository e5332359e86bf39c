#pragma once
// Playtest scripts: the console's command language run from a file or standard input,
// headless or in a window, with a fixed frame step.
//
// Each failed check prints "FILE:LINE: FAIL <command as written>: got <value>"; a wrong line
// prints "FILE:LINE: ERROR <message>" and ends the run; the last line is "N passed, M failed".
#include <functional>
#include <string>

namespace mb {

struct ScriptRun {
    std::string file;  // a path, or "-" for standard input
    double dt = 0.016666667;
    // In a window: runs one frame and draws it (empty: Engine::frame, headless), and saves the
    // current frame as PNG (empty: there is no frame to save).
    std::function<void(double dt)> frame = {};
    std::function<bool(const std::string& file, std::string& error)> screenshot = {};
    // Why the run cannot go on (the window was closed), or empty while it can. Looked at after
    // every frame and line; the run then ends after that line with status 1.
    std::function<std::string()> stopped = {};
};

// Runs the script to its end and gives the exit status: 0 all checks passed, 1 a check
// failed (or the run was stopped), 2 the script itself is wrong, 128 + N when signal N
// (SIGINT, SIGTERM) stopped it: "FILE:LINE: stopped (...)" then says so.
int runScript(const ScriptRun& run);

}  // namespace mb
