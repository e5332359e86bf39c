#pragma once
// Playtest scripts: the console's command language run from a file or standard input,
// headless or in a window, with a fixed frame step.
#include <string>

namespace mb {

struct ScriptRun {
    std::string file;       // a path, or "-" for standard input
    double dt = 0.016666667;
};

// Runs the script to its end and gives the exit status: 0 all checks passed, 1 a check
// failed, 2 the script itself is wrong.
int runScript(const ScriptRun& run);

}  // namespace mb
