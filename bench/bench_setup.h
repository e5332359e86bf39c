#pragma once
// What the benchmark programs set up alike: the engine started on a fresh data folder with the
// game's content, the window under SDL's offscreen driver when there is no display, a level loaded
// as its grid opens it, one drawn frame, and the clocks and medians their figures come from.
#include <stdlib.h>
#include <time.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <GLES3/gl3.h>

#include "bench/process_clock.h"
#include "platform/app/window_loop.h"
#include "platform/core/paths.h"
#include "platform/engine/engine.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_manager.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The middle figure (the upper of the two middle ones for an even count); 0 when there is none.
inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The machine's load average over the last minute, printed beside the figures: on a shared
// machine they mean little without it.
inline std::string loadAverage() {
    std::FILE* f = std::fopen("/proc/loadavg", "r");
    if (!f) return "unknown";
    char text[32] = {};
    bool read = std::fscanf(f, "%31s", text) == 1;
    std::fclose(f);
    return read ? text : "unknown";
}

// Processor time of the calling thread: the game's own share, which the wall clock overstates
// when the machine's cores are busy with other programs.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// User and system time of every thread of the process so far: with the software renderer's
// work, which the wall clock hides when its threads wait for cores.
inline double processCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// OpenAL's null driver, unless the environment names one: no sound device is opened.
inline void silenceAudio() { setenv("ALSOFT_DRIVERS", "null", 0); }

// SDL's offscreen driver when there is no display (./benchmark on a machine with none), unless
// SDL_VIDEODRIVER names a driver; under Xvfb the figures include presenting to an X server.
inline void offscreenWithoutDisplay() {
    const char* display = std::getenv("DISPLAY");
    if ((!display || !*display) && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

// SDL's offscreen driver even with a display, unless SDL_VIDEODRIVER names one: presenting to an
// X server costs several ms that are not the renderer's.
inline void offscreenUnlessTold() {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
}

// The game's content folder, or empty when there is none (the engine's default then).
// Benchmarks are built one folder below the game, whose content link sits beside it.
inline std::filesystem::path gameContent() {
    for (auto dir : {mb::Paths::executableDir() / "content", mb::Paths::executableDir().parent_path() / "content"})
        if (std::filesystem::is_directory(dir)) return dir;
    return {};
}

// The engine started for one benchmark on a data folder of its own under /tmp (so no settings or
// progress of the player's play a part) and the game's content; shut down and the folder removed
// when it goes, or at stop().
class Session {
public:
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() { stop(); }

    // `program` names the benchmark in the error printed when the engine cannot start; `prefix`
    // the data folder's name before its random part.
    bool start(const char* program, mb::EngineOptions options, const char* prefix = "morphbot-bench") {
        std::string folder = std::string("/tmp/") + prefix + "-XXXXXX";
        if (!mkdtemp(folder.data())) return false;
        data_ = folder;
        options.data = data_;
        if (std::filesystem::path content = gameContent(); !content.empty()) options.content = content;
        std::string error;
        if (!mb::Engine::start(options, error)) {
            std::fprintf(stderr, "%s: %s\n", program, error.c_str());
            return false;
        }
        started_ = true;
        return true;
    }

    void stop() {
        if (started_) mb::Engine::shutdown();
        started_ = false;
        if (!data_.empty()) std::filesystem::remove_all(data_);
        data_.clear();
    }

private:
    std::filesystem::path data_;
    bool started_ = false;
};

// A 1280x720 window, not full screen; `program` names the benchmark in the error printed when it
// cannot open.
inline bool openWindow(mb::GameWindow& window, const char* program) {
    std::string error;
    if (window.open({1280, 720, false}, error)) return true;
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return false;
}

// The window (as openWindow) and then the engine (as Session::start, not headless) for a benchmark
// of drawn frames, with no sound device; false, with the error printed, when either cannot start.
inline bool startWindowed(mb::GameWindow& window, Session& session, const char* program) {
    silenceAudio();
    if (!openWindow(window, program)) return false;
    mb::EngineOptions options;
    options.headless = false;
    return session.start(program, options);
}

// One frame as the player sees it: stepped, drawn, presented and finished (the offscreen driver's
// swap returns before the software renderer has finished).
inline void presentedFrame(mb::GameWindow& window, double step) {
    window.step(step);
    window.draw();
    window.present();
    glFinish();
}

// The level scene as the level grid opens it: the level's index first (`level` as the level shows
// its number, 1 to 20), then the scene.
inline bool loadLevel(int level) {
    std::string error;
    const mb::ClassInfo* globals = mb::Registry::find("GlobalScripts");
    const mb::FieldInfo* index = globals ? globals->staticField("CurrLevelIndex") : nullptr;
    if (!index || !index->set(nullptr, mb::Value(int64_t(level - 1)), error)) {
        std::fprintf(stderr, "the level index cannot be set: %s\n", index ? error.c_str() : "no GlobalScripts");
        return false;
    }
    return mb::Scenes::load("Wix03GamePlay");
}

}  // namespace bench
