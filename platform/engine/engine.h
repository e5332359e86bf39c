#pragma once
// Starting the engine and running its frames. The program (app/main.cpp) and the test runners
// go through here, so a game frame is the same everywhere.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/math/vec.h"

namespace mb {

struct EngineOptions {
    std::filesystem::path content;  // empty: "content" beside the executable
    std::filesystem::path data;     // empty: the user's data folder
    uint64_t seed = 1;
    bool headless = true;
    bool verbose = false;  // the sound libraries' own messages reach standard error
};

struct Engine {
    // Paths, the log file, the settings store, the build list and the random source; with
    // sound (not headless) the sound device opens in the first frame. SIGINT and SIGTERM from
    // here on set Application::stopSignal() (a second one ends the program).
    static bool start(const EngineOptions& options, std::string& error);
    // One frame of `unscaledDt` seconds: input, physics steps, updates, sequences, late updates,
    // destruction, then any scene change asked for during the frame.
    static void frame(double unscaledDt);
    // Called in every frame once the input's snapshot is made, before anything of the game runs
    // (recordings take each frame's input and step here; the state is still the last frame's).
    static void setFrameTap(std::function<void(double unscaledDt)> tap) { frameTap_ = std::move(tap); }
    // The one teardown, whatever ended the run (the game quit, the window closed, a signal, a
    // script's end): the scene unloaded, the settings written, the world, templates and assets
    // freed while the mixer and the log they may use are still there, then those.
    static void shutdown();
    // Where sound is heard from (the main camera), for positional sound.
    static void setListener(Vec3 position, Quat rotation);

private:
    static inline Vec3 listenerPosition_;
    static inline Quat listenerRotation_;
    static inline std::function<void(double)> frameTap_;
    static inline bool soundPending_ = false, verbose_ = false;
};

}  // namespace mb
