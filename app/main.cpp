// morphbot: the program. Parses the command line, starts the engine and runs the game's frames,
// headless or in a window, or runs a playtest script.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/app/application.h"
#include "platform/app/engine.h"
#include "platform/console/script_runner.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/scene/scene_manager.h"

namespace {

struct Options {
    mb::EngineOptions engine;
    std::string script;
    double dt = 0.016666667;
    long frames = -1;  // headless: stop after this many frames (-1: until the game quits)
    int level = -1;
    bool help = false;
};

void usage() {
    std::puts(
        "usage: morphbot [--headless] [--script FILE|-] [--data-dir DIR] [--content DIR]\n"
        "                [--dt SECONDS] [--seed N] [--frames N] [--level N]\n"
        "  --headless       run without a window or audio device\n"
        "  --script FILE    run a playtest script (- reads standard input)\n"
        "  --data-dir DIR   where the settings store, event log and log file live\n"
        "  --content DIR    where scenes, templates and sounds are (default: beside the program)\n"
        "  --dt SECONDS     frame step of a headless or scripted run (default 0.016666667)\n"
        "  --seed N         seed of every random source (default 1)\n"
        "  --frames N       headless: stop after N frames\n"
        "  --level N        open level N (0 to 19) directly");
}

bool parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = a + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        auto number = [&](const char* what, double& out) {
            const char* v = value(what);
            if (!v) return false;
            char* end = nullptr;
            out = std::strtod(v, &end);
            if (!*v || *end) {
                error = a + ": '" + v + "' is not a number";
                return false;
            }
            return true;
        };
        double n = 0;
        if (a == "--headless") {
            o.engine.headless = true;
        } else if (a == "--script") {
            const char* v = value("a file (or -)");
            if (!v) return false;
            o.script = v;
        } else if (a == "--data-dir") {
            const char* v = value("a folder");
            if (!v) return false;
            o.engine.data = v;
        } else if (a == "--content") {
            const char* v = value("a folder");
            if (!v) return false;
            o.engine.content = v;
        } else if (a == "--dt") {
            if (!number("seconds", o.dt)) return false;
            if (o.dt <= 0) return error = "--dt must be more than 0", false;
        } else if (a == "--seed") {
            if (!number("a number", n)) return false;
            o.engine.seed = uint64_t(n);
        } else if (a == "--frames") {
            if (!number("a number", n)) return false;
            o.frames = long(n);
        } else if (a == "--level") {
            if (!number("a level number", n)) return false;
            o.level = int(n);
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            error = "unknown option " + a + " (see --help)";
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parse(argc, argv, o, error)) {
        std::fprintf(stderr, "morphbot: %s\n", error.c_str());
        return 2;
    }
    if (o.help) {
        usage();
        return 0;
    }
    if (!mb::Engine::start(o.engine, error)) {
        std::fprintf(stderr, "morphbot: %s\n", error.c_str());
        return 2;
    }

    if (!o.script.empty()) {
        mb::Application::setQuitEndsProgram(false);
        int status = mb::runScript(mb::ScriptRun{o.script, o.dt});
        mb::Engine::shutdown();
        return status;
    }

    // The game boots at build position 0, the start-up scene.
    std::fprintf(stderr, "morphbot: running headless (no window yet); stop with Ctrl-C or --frames N\n");
    if (!mb::Scenes::load(0)) return 2;
    for (long frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
        mb::Engine::frame(o.dt);
        if (mb::Application::quitRequested()) break;
    }
    mb::Engine::shutdown();
    return 0;
}
