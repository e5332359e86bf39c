// The bot plays all twenty levels headless in one process, one after another from a fresh data
// folder, as tools/autoplay-all does in twenty: prints each level's outcome, the whole run's wall
// time and the simulation's frames per second, against the target of twenty levels in 60 s.
// Options: --seed N (default 1).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "autoplay/autoplayer.h"
#include "bench/bench_setup.h"
#include "platform/autoplay/play_session.h"

namespace {
using bench::Clock;
constexpr double kStep = 1.0 / 60;
constexpr long kFrameCap = 108000;  // 30 minutes of game time: a stuck bot ends there
}  // namespace

int main(int argc, char** argv) {
    uint64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seed") && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: bench_autoplay_all [--seed N]\n");
            return 2;
        }
    }
    bench::silenceAudio();
    mb::EngineOptions options;
    options.seed = seed;
    bench::Session session;
    if (!session.start("bench_autoplay_all", options)) return 1;
    int won = 0;
    long frames = 0;
    Clock::time_point began = Clock::now();
    for (int level = 1; level <= 20; ++level) {
        if (!bench::loadLevel(level)) return 1;
        Clock::time_point levelBegan = Clock::now();
        long levelFrames = frames;
        mb::HeadlessPlay play;
        mb::Autoplayer bot(1280, 720, 1280, 720);
        bot.setFirstLevel(level);
        bot.setLevelsToPlay(1);
        for (long f = 0; f < kFrameCap && !bot.done(); ++f, ++frames) {
            bot.beforeFrame();
            play.step(kStep);
        }
        for (const mb::LevelResult& r : bot.results()) won += r.won;
        double took = std::chrono::duration<double>(Clock::now() - levelBegan).count();
        std::printf("  level %d: %ld frames in %.2f s of wall time (%.0f frames a second)\n", level,
                    frames - levelFrames, took, double(frames - levelFrames) / took);
    }
    double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    std::printf(
        "twenty levels, seed %llu: %d won, %ld frames of 1/60 s in %.1f s of wall time (%.0f frames a second, "
        "%.1f times real time); target under 60 s: %s\n",
        static_cast<unsigned long long>(seed), won, frames, seconds, double(frames) / seconds,
        double(frames) * kStep / seconds, seconds < 60 ? "met" : "NOT MET");
    return 0;
}
