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
};

// Runs the script to its end and gives the exit status: 0 all checks passed, 1 a check
// failed, 2 the script itself is wrong.
int runScript(const ScriptRun& run);

}  // namespace mb
