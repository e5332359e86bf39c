// The level scene headless (all simulation, no drawing), frame by frame: first as the level
// starts, the robot standing; then with the car and the bike driving up and down the avenues
// and the robot walking in circles with the stick held. Prints the frame time of each phase
// (median, mean, 95th percentile, worst) against the targets.
// Options: --frames N (each phase; default 900), --level N (1 to 20, as the level shows it; default 6).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

#include "bench/bench_setup.h"
#include "platform/core/world.h"
#include "platform/kits/drive_controller.h"
#include "platform/kits/joystick.h"
#include "platform/scene/scene_manager.h"

namespace {

using bench::Clock;
constexpr double kStep = 1.0 / 60;

struct Figures {
    double median, mean, p95, worst;
};

Figures figures(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    double mean = std::accumulate(us.begin(), us.end(), 0.0) / double(us.size());
    return {us[us.size() / 2], mean, us[size_t(double(us.size()) * 0.95)], us.back()};
}

std::vector<double> run(int frames, const std::function<void(int)>& each = {}) {
    std::vector<double> us;
    us.reserve(size_t(frames));
    for (int i = 0; i < frames; ++i) {
        if (each) each(i);
        Clock::time_point t0 = Clock::now();
        mb::Engine::frame(kStep);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    return us;
}

void print(const char* what, const Figures& f, double target) {
    std::printf("%-44s median %7.1f us  mean %7.1f  p95 %7.1f  worst %8.1f   target <= %.0f us: %s\n", what, f.median,
                f.mean, f.p95, f.worst, target, f.median <= target ? "met" : "NOT MET");
}

mb::DriveController* drive(const char* name, mb::Vec3 at) {
    mb::GameObject* form = mb::World::findByPath(name);
    if (!form) return nullptr;
    form->setPosition(at);
    form->setEulerAngles({0, 0, 0});
    form->setActive(true);
    return form->getComponent<mb::DriveController>();
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 900, level = 6;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::max(10, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--level") && i + 1 < argc) level = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: bench_level_driving [--frames N] [--level N]\n");
            return 2;
        }
    }
    bench::silenceAudio();
    bench::Session session;
    if (!session.start("bench_level_driving", {})) return 1;
    if (!bench::loadLevel(level)) return 1;
    run(420);  // past the first frames' one-off work and the mission statement

    std::printf("level %d, %d frames of 1/60 s a phase, headless\n", level, frames);
    Figures alone = figures(run(frames));
    print("the level, the robot standing", alone, 20);

    // The car and the bike on the two avenues beside the robot's, shuttling: 3 s of gas, 3 s of
    // brake (which reverses once they stand); the robot walks in circles.
    mb::DriveController* car = drive("car", {-76, 0.5f, -190});
    mb::DriveController* bike = drive("bike", {76, 0.5f, -190});
    if (!car || !bike) {
        std::fprintf(stderr, "bench_level_driving: the level has no car or bike drive controller\n");
        return 1;
    }
    mb::Joystick::hold("playerjoystick", {0.3f, 1});
    run(60);
    auto pedals = [&](int frame) {
        bool gas = (frame / 180) % 2 == 0;
        for (mb::DriveController* d : {car, bike}) {
            d->holdGas = gas;
            d->holdBrake = !gas;
        }
    };
    Figures driving = figures(run(frames, pedals));
    print("car and bike driving, robot walking", driving, 150);
    std::printf("car %.0f km/h, bike %.0f km/h at the end\n", car->currentSpeed, bike->currentSpeed);
    mb::Joystick::releaseHolds();
    return 0;
}
