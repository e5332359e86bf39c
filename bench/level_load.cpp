// The level scene loaded at once, as a retry after a lost mission loads it: every level twice,
// the first of them the first load of the level scene in the process; the median over the forty
// and the first against the 12 ms target, by the wall clock and by the thread's own processor
// time (which the other programs of a shared machine do not lengthen).
// Then the level scene loaded in the background from the first mode's grid, as a player's press on
// a level button does it, in a 1280×720 window: every frame stepped, drawn and presented.
// Prints the time the load itself takes (press to the scene built and waiting), the time from
// the slider reaching 1 to the first frame of the level, and the longest frame of the grid
// while it loads (the loading screen must keep animating: no frame over 50 ms). The level
// appears 5 s after the press by design: the slider fills in 5 s of game time.
// Without a display it draws with SDL's offscreen driver; under Xvfb it includes presenting.
// Options: --level N (the level button pressed, 0 to 9), --runs N.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_setup.h"
#include "platform/core/world.h"
#include "platform/render/window.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"

namespace {

using bench::Clock;
using bench::msBetween;

struct Timed {
    double wallMs = 0, cpuMs = 0;
};

const char* verdict(double ms) { return ms <= 12 ? "met" : "NOT MET"; }

struct Run {
    double loadMs = -1;         // press to the background load waiting at 0.9
    double fullToLevelMs = -1;  // slider at 1 to the level's first presented frame
    double pressToLevelMs = -1;
    double longestGridFrameMs = 0;
    double buildFrameMs = 0;         // the longest frame while the scene was read and built
    int buildFrames = 0;             // the frames it was read and built over
    double longestOtherFrameMs = 0;  // the longest of the frames after it
    double medianGridFrameMs = 0;
    int gridFrames = 0;
    double idleLongestMs = 0, idleMedianMs = 0;  // the grid's frames before the press
};

}  // namespace

int main(int argc, char** argv) {
    int level = 3, runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--level") && i + 1 < argc)
            level = std::clamp(std::atoi(argv[++i]), 0, 9);
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: bench_level_load [--level N] [--runs N]\n");
            return 2;
        }
    }
    bench::offscreenWithoutDisplay();
    mb::GameWindow window;
    bench::Session session;
    if (!bench::startWindowed(window, session, "bench_level_load")) return 1;
    std::string error;
    const double step = 1.0 / 60;
    auto frame = [&] { bench::presentedFrame(window, step); };

    std::vector<Timed> atOnce[2];  // by level: the first load, and the same level again
    for (int number = 1; number <= 20; ++number)
        for (int again = 0; again < 2; ++again) {
            const double cpu0 = bench::threadCpuMs();
            const Clock::time_point t0 = Clock::now();
            if (!bench::loadLevel(number)) {
                std::fprintf(stderr, "bench_level_load: level %d did not load\n", number);
                return 1;
            }
            atOnce[again].push_back({msBetween(t0, Clock::now()), bench::threadCpuMs() - cpu0});
        }

    // The level's file read and built on its own, outside any frame: what a background load
    // spreads over the frames of the loading screen.
    std::vector<double> buildMs;
    for (int i = 0; i < 3; ++i) {
        mb::LoadedScene built;
        Clock::time_point t0 = Clock::now();
        if (!mb::SceneFiles::load(mb::Paths::content() / "scenes" / "Wix03GamePlay.json", built, error)) {
            std::fprintf(stderr, "bench_level_load: %s\n", error.c_str());
            return 1;
        }
        buildMs.push_back(msBetween(t0, Clock::now()));
    }
    std::sort(buildMs.begin(), buildMs.end());

    std::vector<Run> results;
    for (int r = 0; r < runs; ++r) {
        if (!mb::Scenes::load("Zeb666_MissionOneSelection")) return 1;
        // The tiles fly in; the last hundred frames show the grid's own frame times, no load running.
        std::vector<double> idle;
        for (int i = 0; i < 150; ++i) {
            Clock::time_point t0 = Clock::now();
            frame();
            if (i >= 50) idle.push_back(msBetween(t0, Clock::now()));
        }
        std::sort(idle.begin(), idle.end());
        mb::GameObject* tile = mb::World::find("Level" + std::to_string(level + 1) + "Button");
        auto* button = tile ? tile->getComponent<mb::ui::Button>() : nullptr;
        mb::GameObject* sliderObject = mb::World::findByPath("Canvas/LoadingPanel/Slider");
        mb::Ref<mb::ui::Slider> slider(sliderObject ? sliderObject->getComponent<mb::ui::Slider>() : nullptr);
        if (!button || !slider) {
            std::fprintf(stderr, "bench_level_load: the grid has no Level%dButton or Slider\n", level + 1);
            return 1;
        }
        button->interactable = true;  // unlocked or not: the load is what is measured
        Run run;
        run.idleLongestMs = idle.back();
        run.idleMedianMs = idle[idle.size() / 2];
        Clock::time_point press = Clock::now(), full{};
        button->press();
        std::vector<double> times;
        bool loading = true;
        while (mb::Scenes::activeName() != "Wix03GamePlay" && msBetween(press, Clock::now()) < 30000) {
            Clock::time_point t0 = Clock::now();
            frame();
            Clock::time_point t1 = Clock::now();
            if (mb::Scenes::activeName() == "Wix03GamePlay") {
                // The slider reached 1 in this frame, which let the level in at its end.
                if (full == Clock::time_point{}) full = t0;
                break;
            }
            double ms = msBetween(t0, t1);
            times.push_back(ms);
            run.longestGridFrameMs = std::max(run.longestGridFrameMs, ms);
            if (!loading) run.longestOtherFrameMs = std::max(run.longestOtherFrameMs, ms);
            if (loading) {
                run.buildFrameMs = std::max(run.buildFrameMs, ms);
                ++run.buildFrames;
            }
            auto loads = mb::Scenes::backgroundLoads();
            if (run.loadMs < 0 && !loads.empty() && loads.front()->progress >= 0.9f) {
                run.loadMs = msBetween(press, t1);
                loading = false;
            }
            if (full == Clock::time_point{} && slider && slider->value() >= 1) full = t1;
        }
        run.gridFrames = int(times.size());
        std::sort(times.begin(), times.end());
        if (!times.empty()) run.medianGridFrameMs = times[times.size() / 2];
        // The frame that switched scenes has started the level; its first frame is the next one.
        frame();
        Clock::time_point shown = Clock::now();
        if (full != Clock::time_point{}) run.fullToLevelMs = msBetween(full, shown);
        run.pressToLevelMs = msBetween(press, shown);
        results.push_back(run);
    }

    std::printf("level scene loaded at once, each level twice, 1280x720, %s; load average %s\n",
                window.window().videoDriver().c_str(), bench::loadAverage().c_str());
    std::printf("  level   load (processor)   again (processor), ms\n");
    std::vector<double> wall, cpu;
    for (size_t i = 0; i < atOnce[0].size(); ++i) {
        std::printf("  %5zu  %5.1f (%5.1f)       %5.1f (%5.1f)\n", i + 1, atOnce[0][i].wallMs, atOnce[0][i].cpuMs,
                    atOnce[1][i].wallMs, atOnce[1][i].cpuMs);
        for (const auto& runs : atOnce) {
            wall.push_back(runs[i].wallMs);
            cpu.push_back(runs[i].cpuMs);
        }
    }
    const Timed first = atOnce[0][0];
    std::printf(
        "  level scene load: median %.1f ms (processor %.1f) (target <= 12): %s; first in the process %.1f ms "
        "(processor %.1f) (target <= 12): %s\n",
        bench::median(wall), bench::median(cpu), verdict(bench::median(wall)), first.wallMs, first.cpuMs,
        verdict(first.wallMs));

    std::printf("level scene loaded behind the first mode's grid (level button %d), 1280x720, %s\n", level + 1,
                window.window().videoDriver().c_str());
    std::printf("  the level's file read and built at once: %.0f ms (median of 3)\n", buildMs[1]);
    double worst = 0;
    for (size_t r = 0; r < results.size(); ++r) {
        const Run& run = results[r];
        std::printf(
            "  run %zu: the load %.0f ms over %d frames (the longest %.1f ms); slider full to the level's first "
            "frame %.0f ms;\n         press to level %.0f ms; grid frames while loading: longest %.1f ms (after "
            "the load %.1f ms), median %.1f ms, %d frames\n",
            r + 1, run.loadMs, run.buildFrames, run.buildFrameMs, run.fullToLevelMs, run.pressToLevelMs,
            run.longestGridFrameMs, run.longestOtherFrameMs, run.medianGridFrameMs, run.gridFrames);
        std::printf(
            "         the grid before the press, no load running: longest %.1f ms, median %.1f ms (100 frames)\n",
            run.idleLongestMs, run.idleMedianMs);
        worst = std::max(worst, run.longestGridFrameMs);
    }
    std::printf("  longest grid frame while loading: %.1f ms (target: none over 50 ms)  %s\n", worst,
                worst <= 50 ? "ok" : "SLOWER THAN TARGET");
    return 0;
}
