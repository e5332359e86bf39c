// Fifty awake droids fighting the test player in the arena "DroidDemo", headless: prints the
// median and mean frame time (a whole game step at 60 frames a second: physics, senses,
// behaviours, motors, weapons, effects) against the target of 1 ms, and the share of it that
// goes to navigation (paths searched and followed). Every second ten wheeled droids lose the
// player and set off home along the mesh, and are spotted again half a second later, so the
// navigation keeps working. The player and the droids are invincible, so the fight goes on.
// Options: --frames N (default 600), --droids N (default 50).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "combat/droids/ai.h"
#include "combat/droids/droid_health.h"
#include "combat/droids/health.h"
#include "bench/bench_setup.h"
#include "platform/core/world.h"
#include "platform/input/keys.h"
#include "platform/nav/navigation.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_manager.h"

namespace {

using bench::Clock;
using bench::median;
using bench::threadCpuMs;

}  // namespace

int main(int argc, char** argv) {
    int frames = 600, count = 50;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--droids") && i + 1 < argc)
            count = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: bench_droids [--frames N] [--droids N]\n");
            return 2;
        }
    }
    bench::silenceAudio();
    mb::EngineOptions options;
    options.headless = true;
    bench::Session session;
    if (!session.start("bench_droids", options)) return 1;
    std::string error;
    if (!mb::Scenes::load("DroidDemo")) return 1;
    const double step = 1.0 / 60;
    mb::Engine::frame(step);

    mb::GameObject* player = mb::World::find("Player");
    if (!player) return 1;
    player->getComponent<Health>()->invincible = true;

    // A ring of droids round the player, inside their activators' reach, of every kind.
    const char* kinds[] = {"WheelerDroid", "HoverDroid", "MeleeDroid", "WheelerDroid", "HoverDroid", "TurretDroid"};
    std::vector<AI*> brains, wheelers;
    for (int i = 0; i < count; ++i) {
        const char* kind = kinds[i % 6];
        const mb::GameObject* original = mb::Templates::get(kind, error);
        if (!original) {
            std::fprintf(stderr, "bench_droids: %s\n", error.c_str());
            return 1;
        }
        const float a = 6.2831853f * float(i) / float(count);
        const float r = 9.0f + float(i % 3) * 3.0f;
        mb::Vec3 at{std::sin(a) * r, 0, std::cos(a) * r};
        mb::GameObject* droid = mb::World::instantiate(original, at, mb::Quat::lookRotation(at * -1.0f));
        droid->getComponent<DroidHealth>()->invincible = true;
        AI* brain = droid->getComponentInChildren<AI>(true);
        brains.push_back(brain);
        if (std::strcmp(kind, "WheelerDroid") == 0) wheelers.push_back(brain);
    }
    // Awake and fighting: every droid has spotted the player, who fires back.
    mb::Engine::frame(step);
    for (AI* brain : brains) brain->OnSpotted();
    mb::Keys::inject("space", true);
    for (int i = 0; i < 120; ++i) mb::Engine::frame(step);

    int ready = 0;
    for (AI* brain : brains) ready += brain->IsReady() && brain->IsAttacking();
    mb::Navigation::resetQueryTime();
    std::vector<double> times, cpu;
    times.reserve(size_t(frames));
    cpu.reserve(size_t(frames));
    for (int f = 0; f < frames; ++f) {
        // Ten wheeled droids at a time lose the player and head home, then see it again.
        const int phase = f % 60;
        if (phase == 0 || phase == 30) {
            for (size_t k = 0; k < 10 && k < wheelers.size(); ++k) {
                AI* brain = wheelers[(size_t(f / 60) * 10 + k) % wheelers.size()];
                if (phase == 0)
                    brain->OnLostTrack();
                else
                    brain->OnSpotted();
            }
        }
        const auto began = Clock::now();
        const double cpuBegan = threadCpuMs();
        mb::Engine::frame(step);
        cpu.push_back(threadCpuMs() - cpuBegan);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
    }
    double total = 0;
    for (double t : times) total += t;
    const double mean = total / double(frames);
    const double nav = mb::Navigation::queryTime() * 1000 / double(frames);

    std::printf("droids: %d spawned, %d awake and attacking when measured, over %d frames\n", count, ready, frames);
    std::printf("frame time: median %.3f ms, mean %.3f ms (target: at most 1 ms) %s\n", median(times), mean,
                median(times) <= 1.0 ? "ok" : "OVER");
    std::printf("processor time of the game's thread a frame: median %.3f ms\n", median(cpu));
    std::printf("navigation: %.4f ms a frame, %.1f %% of the mean frame\n", nav, mean > 0 ? 100 * nav / mean : 0);
    return 0;
}
