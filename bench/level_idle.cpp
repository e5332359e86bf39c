// Every level of both modes headless, as a player would meet it without touching anything (the
// "idle level"): its scene load, then its frames while the briefing is up and after the start
// button has handed the level over. Prints a table over the twenty levels and the figures
// against the targets:
//   frame: median over the levels of each level's median frame <= 20 us, the worst level's
//          median <= 30 us (at the briefing and after the mission start alike);
//   load:  the level scene's load <= 12 ms, median over the levels, and its first load in the
//          process on its own.
// Options: --frames N (each phase of each level; default 600), --levels A-B (default 1-20, as
// the level shows its number).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gameplay/global_scripts.h"
#include "gameplay/startmission.h"
#include "bench/bench_setup.h"
#include "platform/core/world.h"
#include "platform/scene/scene_manager.h"

namespace {

using bench::Clock;
using bench::loadAverage;
using bench::median;
constexpr double kStep = 1.0 / 60;

std::vector<double> frames(int n) {
    std::vector<double> us;
    us.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        Clock::time_point t0 = Clock::now();
        mb::Engine::frame(kStep);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    return us;
}

double loadMs() {
    Clock::time_point t0 = Clock::now();
    bool ok = mb::Scenes::load("Wix03GamePlay");
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (!ok) {
        std::fprintf(stderr, "bench_level_idle: the level scene did not load\n");
        std::exit(1);
    }
    return ms;
}

struct Row {
    int level;
    double load, reload, briefing, briefingWorst, mission, missionWorst;
    long long objects;
};

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

}  // namespace

int main(int argc, char** argv) {
    int n = 600, first = 1, last = 20;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) {
            n = std::max(10, std::atoi(argv[++i]));
        } else if (!std::strcmp(argv[i], "--levels") && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d-%d", &first, &last) == 1) last = first;
        } else {
            std::fprintf(stderr, "usage: bench_level_idle [--frames N] [--levels A-B]\n");
            return 2;
        }
    }
    first = std::clamp(first, 1, 20);
    last = std::clamp(last, first, 20);
    bench::silenceAudio();
    bench::Session session;
    if (!session.start("bench_level_idle", {})) return 1;

    std::vector<Row> rows;
    double firstLoad = 0;
    for (int level = first; level <= last; ++level) {
        Row r{};
        r.level = level;
        GlobalScripts::CurrLevelIndex = level - 1;
        r.load = loadMs();
        if (level == first) firstLoad = r.load;
        // The same level again: what a retry after a lost mission costs.
        r.reload = loadMs();
        r.objects = (long long)mb::World::objectCount();
        // The briefing opens 2.5 s in; past it and the first frames' one-off work.
        frames(180);
        std::vector<double> briefing = frames(n);
        auto* mission = mb::World::findObjectOfType<startmission>();
        if (!mission) {
            std::fprintf(stderr, "bench_level_idle: level %d has no startmission\n", level);
            return 1;
        }
        mission->StartMission();
        frames(60);
        std::vector<double> play = frames(n);
        r.briefing = median(briefing);
        r.briefingWorst = *std::max_element(briefing.begin(), briefing.end());
        r.mission = median(play);
        r.missionWorst = *std::max_element(play.begin(), play.end());
        rows.push_back(r);
    }

    std::printf("the idle level headless, %d frames of 1/60 s a phase; times in us, loads in ms; load average %s\n", n,
                loadAverage().c_str());
    std::printf("level  objects   load  again   briefing median  (worst frame)   mission median  (worst frame)\n");
    for (const Row& r : rows)
        std::printf("%5d  %7lld  %5.1f  %5.1f   %15.1f  %13.0f   %14.1f  %13.0f\n", r.level, r.objects, r.load,
                    r.reload, r.briefing, r.briefingWorst, r.mission, r.missionWorst);

    std::vector<double> b, m, loads;
    for (const Row& r : rows) {
        b.push_back(r.briefing);
        m.push_back(r.mission);
        loads.push_back(r.load);
        loads.push_back(r.reload);
    }
    double bMed = median(b), mMed = median(m), bWorst = *std::max_element(b.begin(), b.end()),
           mWorst = *std::max_element(m.begin(), m.end()), load = median(loads);
    std::printf(
        "frame at the briefing:   median over the levels %6.1f us (target <= 20): %s; worst level %6.1f us "
        "(target <= 30): %s\n",
        bMed, verdict(bMed <= 20), bWorst, verdict(bWorst <= 30));
    std::printf(
        "frame after the start:   median over the levels %6.1f us (target <= 20): %s; worst level %6.1f us "
        "(target <= 30): %s\n",
        mMed, verdict(mMed <= 20), mWorst, verdict(mWorst <= 30));
    std::printf(
        "level scene load:        median %6.1f ms (target <= 12): %s; first in the process %6.1f ms (target "
        "<= 12): %s\n",
        load, verdict(load <= 12), firstLoad, verdict(firstLoad <= 12));
    return 0;
}
