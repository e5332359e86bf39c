// What the engine's per-frame dispatch costs over 100,000 active components, against a plain
// loop of virtual calls over the same objects, and with an update that moves its object.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/class_builder.h"
#include "platform/core/lifecycle.h"
#include "platform/core/world.h"
#include "platform/time/clock.h"

namespace mb {
namespace {

// Fills the world with components of one type, then times a fixed number of frames run by the
// engine and, for the empty update, by a direct loop over the same pointers. Each population is
// made by populate, which also runs one untimed frame, and must exist before its timings are
// taken. Times are reduced to nanoseconds per component per frame, so both ways compare directly.
struct BenchIdle : Component {
    MB_CLASS(BenchIdle, Component)
public:
    void update() override {}
};
MB_REGISTER(BenchIdle) {}

struct BenchMover : Component {
    MB_CLASS(BenchMover, Component)
public:
    void update() override {
        GameObject* o = gameObject();
        Vec3 p = o->position();
        p.z += Time::deltaTime();
        o->setPosition(p);
    }
};
MB_REGISTER(BenchMover) {}

constexpr int kComponents = 100000;
constexpr int kFrames = 200;
constexpr int kRuns = 7;

using Clock = std::chrono::steady_clock;

// One run makes 100,000 x 200 = 20 million updates, so 20 ms comes out as 1 ns.
double nsPerComponent(Clock::duration d) {
    return std::chrono::duration<double, std::nano>(d).count() / (double(kComponents) * kFrames);
}

// The best of several runs: on a shared machine the others are slowed by someone else.
template <class F>
double best(F&& run) {
    // Starts above any real timing, so the first run always replaces it.
    double b = 1e30;
    for (int i = 0; i < kRuns; ++i) b = std::min(b, run());
    return b;
}

// Gives every component an object of its own, and returns the pointers in creation order for
// plainLoop.
template <class T>
std::vector<Component*> populate() {
    Lifecycle::reset();
    std::vector<Component*> list;
    list.reserve(kComponents);
    for (int i = 0; i < kComponents; ++i) list.push_back(World::create("o")->addComponent<T>());
    // Run here so that the one-off work of starting the components stays out of the timed frames.
    Lifecycle::runFrame(1.0 / 60);  // starts
    return list;
}

// Times the whole of runFrame, so whatever else a frame does is charged to the components as well.
double engineFrames() {
    auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f) Lifecycle::runFrame(1.0 / 60);
    return nsPerComponent(Clock::now() - t0);
}

double plainLoop(const std::vector<Component*>& list) {
    auto t0 = Clock::now();
    for (int f = 0; f < kFrames; ++f)
        for (Component* c : list) c->update();
    return nsPerComponent(Clock::now() - t0);
}

}  // namespace
}  // namespace mb

int main() {
    using namespace mb;
    Log::setEcho(false);

    auto idle = populate<BenchIdle>();
    // Both figures are taken on this one population, before the next populate resets the world.
    double base = best([&] { return plainLoop(idle); });
    double engine = best(engineFrames);
    std::printf("100000 components, empty update\n");
    std::printf("  plain loop of virtual calls  %6.2f ns per component per frame\n", base);
    std::printf("  engine dispatch              %6.2f ns per component per frame\n", engine);
    // With 2 ns for the loop, 3 ns for the engine is a ratio of 1.50 and still met; a miss is only
    // printed and leaves the exit status at 0.
    std::printf("  ratio %.2f (target at most 1.50): %s\n", engine / base, engine / base <= 1.5 ? "met" : "MISSED");

    // The returned list is dropped because only the engine's frames are timed for this type.
    populate<BenchMover>();
    double moving = best(engineFrames);
    std::printf("100000 components, update moving its object (position.z += deltaTime)\n");
    std::printf("  engine dispatch              %6.2f ns per component per frame (target at most 13): %s\n", moving,
                moving <= 13 ? "met" : "MISSED");
    Lifecycle::reset();
    return 0;
}
