// The level played headless for a long stretch of game time, the scene loaded afresh every
// minute: the memory the process holds (its resident set) minute by minute. Once the first
// loads have filled the caches it should stay flat: the target is under 2 % growth after the
// first 5 minutes. Each load's mission is started from its briefing; then the player's sticks
// move at random and the level's buttons (fire, transform, ...) are pressed at random, so forms,
// shots, droids and dialogs all come and go.
//
//   bench_soak [--minutes N] [--reload-seconds S] [--seed N]   (default 30 minutes, 60 s)
//
// tools/soak_asan.sh runs it under AddressSanitizer and UndefinedBehaviorSanitizer for their
// reports (the sanitizers' own memory makes its figures meaningless there).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_setup.h"
#include "platform/base/log.h"
#include "platform/console/injection.h"
#include "platform/core/world.h"
#include "platform/kits/joystick.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/clock.h"
#include "platform/ui/button.h"

namespace {

double residentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

bool number(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return *text && !*end && out > 0;
}

}  // namespace

int main(int argc, char** argv) {
    double minutes = 30, reloadSeconds = 60, seed = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        double* target = nullptr;
        if (a == "--minutes") target = &minutes;
        if (a == "--reload-seconds") target = &reloadSeconds;
        if (a == "--seed") target = &seed;
        if (!target || i + 1 >= argc || !number(argv[++i], *target)) {
            std::fprintf(stderr, "usage: bench_soak [--minutes N] [--reload-seconds S] [--seed N]\n");
            return 2;
        }
    }

    mb::Log::setEcho(false);
    mb::EngineOptions options;
    options.seed = uint64_t(seed);
    bench::Session session;
    if (!session.start("bench_soak", options, "morphbot-soak")) return 1;
    std::string error;

    const double dt = 1.0 / 60;
    const long framesPerMinute = 3600, framesPerReload = long(reloadSeconds * 60);
    const long frames = long(minutes * framesPerMinute);
    std::mt19937 random(static_cast<unsigned>(seed));
    std::uniform_real_distribution<float> unit(-1, 1);
    std::vector<double> rss;  // at the end of every minute

    auto wallStart = std::chrono::steady_clock::now();
    if (!mb::Scenes::load("Wix03GamePlay")) return 1;
    int reloads = 0;
    long framesSinceLoad = 0;
    for (long frame = 1; frame <= frames; ++frame) {
        // The briefing opens 2.5 s into the level: its start button begins the mission.
        if (framesSinceLoad == 200)
            if (mb::GameObject* start = mb::World::findByPath("Dialogs/BriefingDialog/Window/StartButton"))
                mb::pressButton(*start, error);
        // A new direction for every stick about twice a second, and a button every two seconds;
        // not those that pause or leave the level.
        if (frame % 30 == 0) {
            for (mb::Joystick* stick : mb::World::findObjectsOfType<mb::Joystick>()) {
                mb::Vec2 at{unit(random), unit(random)};
                if (random() % 4 == 0) at = {0, 0};
                mb::holdStick(stick->gameObject()->name, at, error);
            }
        }
        if (frame % 120 == 0) {
            std::vector<mb::GameObject*> buttons;
            for (mb::ui::Button* b : mb::World::findObjectsOfType<mb::ui::Button>()) {
                const std::string& name = b->gameObject()->name;
                bool leaves = false;
                for (const char* word : {"Pause", "Home", "Menu", "Quit", "Exit", "Back"})
                    leaves = leaves || name.find(word) != std::string::npos;
                if (!leaves) buttons.push_back(b->gameObject());
            }
            if (!buttons.empty()) mb::pressButton(*buttons[random() % buttons.size()], error);
        }
        mb::Engine::frame(dt);
        ++framesSinceLoad;
        if (frame % framesPerMinute == 0) {
            rss.push_back(residentMb());
            std::printf("  minute %3zu: %8.1f MB resident, %6lld objects in the scene, time scale %.2f\n", rss.size(),
                        rss.back(), static_cast<long long>(mb::World::objectCount()), mb::Time::timeScale());
            std::fflush(stdout);
        }
        if (frame % framesPerReload == 0) {
            mb::Scenes::load("Wix03GamePlay");
            ++reloads;
            framesSinceLoad = 0;
        }
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    session.stop();

    std::printf("the level for %.0f minutes of game time (%ld frames, %d reloads) in %.0f s\n", minutes, frames,
                reloads, wall);
    if (rss.size() <= 5) {
        std::printf("  too short to judge growth after the first 5 minutes\n");
        return 0;
    }
    double base = rss[4], last = rss.back();
    double growth = (last - base) / base * 100;
    std::printf("  resident memory: %.1f MB after 5 minutes, %.1f MB at the end: %+.2f %% (target < 2 %%)  %s\n", base,
                last, growth, growth < 2 ? "ok" : "ABOVE TARGET");
    return 0;
}
