// The busiest level, headless: level 20 (eleven armed robots on their loops, the traffic of
// every level) with the robot holding the weapon system's fire button in the middle of it, so
// that its rounds, the robots' shots and their impacts are in flight all the time. Prints the
// processor time of a frame of simulation (no drawing) against the target of 300 µs, and the
// heap allocations per shot of 60 s of sustained fire after its first second (target: none).
//
// Options: --frames N (frames measured for the frame time), --level N (1 to 20).
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <new>
#include <numeric>
#include <string>
#include <vector>

#include "combat/health/damage_manager.h"
#include "gameplay/global_scripts.h"
#include "gameplay/weapon_controller.h"
#include "gameplay/zeb888_robo_transform_controler.h"
#include "bench/bench_setup.h"
#include "platform/base/log.h"
#include "platform/core/event_journal.h"
#include "platform/core/world.h"
#include "platform/kits/weapon_launcher.h"
#include "platform/scene/scene_manager.h"
#include "platform/time/clock.h"

// --- every heap allocation of the process, counted ---

namespace {
std::atomic<long long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = std::max(std::size_t(align), sizeof(void*));
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace mb;

double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) * 1e-3;
}

constexpr double kStep = 1.0 / 60;

// The robot stays alive however often it is hit, so that the level plays on; its enemies too
// while the allocations are counted (a kill's wreck is made new, a shot must not be).
void keepAlive(bool enemiesToo) {
    World::forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        auto* hp = o.getComponent<DamageManager>();
        if (!hp) return;
        if (o.compareTag("Player"))
            hp->HP = 3000;
        else if (enemiesToo && o.compareTag("tank1"))
            hp->HP = 1000000;
    });
}

// Shots fired this frame by the robot and by the enemies (their guns' sound).
int shotsHeard() {
    int n = 0;
    for (const std::string& clip : EventJournal::soundsStarted()) n += clip == "gun_shot";
    // The recorder serves the console's checks; emptied here, it never grows.
    EventJournal::clearSounds();
    return n;
}

void frame() {
    Engine::frame(kStep);
    // A failure would stop the level's clock; nothing must interrupt the benchmark.
    Time::setTimeScale(1);
}

GameObject* levelGroup(int level) {
    auto* controller = Zeb888RoboTransformControler::inst.get();
    if (!controller) return nullptr;
    auto& groups = level <= 10 ? controller->Mode1 : controller->Mode2;
    return groups[size_t((level - 1) % 10)].get();
}

// The robot in the middle of its enemies' loops, turned down the road.
void placeRobot(int level) {
    GameObject* group = levelGroup(level);
    GameObject* path = group ? group->find("Path0") : nullptr;
    GameObject* robot = Zeb888RoboTransformControler::inst->current_obj.get();
    if (path && path->childCount() > 1 && robot) {
        robot->setPosition(path->child(1)->position() + Vec3{0, 0, -20});
        robot->setEulerAngles({0, 180, 0});
    }
}

struct Sustained {
    int shots = 0;
    long long allocations = 0;
    int laterShots = 0;  // of the last 30 s
    long long laterAllocations = 0;
};

// A minute in the level from its start, the weapon system's button held or not, the enemies
// unkillable (a kill's wreck is made new; a shot must not make anything); what the 59 s after
// the first one allocate.
Sustained sustain(int level, bool fire) {
    Sustained out;
    if (!Scenes::load("Wix03GamePlay")) return out;
    placeRobot(level);
    Zeb888RoboTransformControler::inst->getComponent<WeaponController>()->onfireweapon(fire);
    for (int i = 0; i < 60; ++i) {
        keepAlive(true);
        frame();
    }
    shotsHeard();
    WeaponLauncher* gatling = Zeb888RoboTransformControler::inst->getComponent<WeaponController>()
                                  ->WeaponLists[0]
                                  ->getComponent<WeaponLauncher>();
    const int firstShot = gatling->shotsFired();
    const long long before = allocations.load();
    long long half = 0;
    int halfShot = 0;
    for (int i = 0; i < 59 * 60; ++i) {
        if (i == 29 * 60) {
            half = allocations.load();
            halfShot = gatling->shotsFired();
        }
        keepAlive(true);
        frame();
        shotsHeard();
    }
    out.allocations = allocations.load() - before;
    out.laterAllocations = allocations.load() - half;
    out.shots = gatling->shotsFired() - firstShot;
    out.laterShots = gatling->shotsFired() - halfShot;
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 1800, level = 20;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(10, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--level") && i + 1 < argc)
            level = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: bench_busiest_level [--frames N] [--level N]\n");
            return 2;
        }
    }
    Log::setEcho(false);
    bench::Session session;
    if (!session.start("bench_busiest_level", {})) return 1;
    if (!bench::loadLevel(level)) return 1;

    auto* controller = Zeb888RoboTransformControler::inst.get();
    auto* weapons = controller ? controller->getComponent<WeaponController>() : nullptr;
    if (!weapons) {
        std::fprintf(stderr, "bench_busiest_level: the level has no weapon selector\n");
        return 1;
    }
    placeRobot(level);
    weapons->onfireweapon(true);
    GameObject* group = levelGroup(level);

    int enemies = 0, traffic = int(World::findAllWithTag("TrafficCar1").size());
    World::forEachObject([&](GameObject& o) {
        if (o.activeInHierarchy() && o.isChildOf(group) && o.getComponent<DamageManager>()) ++enemies;
    });

    // --- frame time, everything going ---
    for (int i = 0; i < 60; ++i) {  // past the first frames' one-off work
        keepAlive(false);
        frame();
    }
    std::vector<double> us;
    us.reserve(size_t(frames));
    int shots = 0, inFlightMax = 0;
    std::vector<Ref<WeaponLauncher>> launchers;
    for (WeaponLauncher* l : World::findObjectsOfType<WeaponLauncher>()) launchers.emplace_back(l);
    for (int i = 0; i < frames; ++i) {
        keepAlive(false);
        double t0 = threadCpuUs();
        frame();
        us.push_back(threadCpuUs() - t0);
        shots += shotsHeard();
        int inFlight = 0;
        for (const auto& l : launchers)
            if (l) inFlight += l->projectilesInFlight();
        inFlightMax = std::max(inFlightMax, inFlight);
    }
    std::vector<double> sorted = us;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double mean = std::accumulate(us.begin(), us.end(), 0.0) / double(us.size());
    const double p95 = sorted[sorted.size() * 95 / 100];
    std::printf(
        "level %d: %d counted targets and shooters, %d traffic cars, up to %d projectiles in flight, "
        "%d shots in %.0f s\n",
        level, enemies, traffic, inFlightMax, shots, frames * kStep);
    std::printf("frame of simulation: median %.0f us, mean %.0f us, 95th percentile %.0f us (target: at most 300 us)\n",
                median, mean, p95);

    // --- 60 s of sustained fire, and the same 60 s holding fire: what firing allocates ---
    const Sustained firing = sustain(level, true);
    const Sustained holding = sustain(level, false);
    // What the same minute costs without firing (traffic and its contacts) is taken off.
    auto perShot = [](long long firing, long long holding, int shots) {
        return shots ? double(std::max(0LL, firing - holding)) / shots : 0.0;
    };
    std::printf("sustained fire of the gatling, seconds 1 to 60: %d shots, %lld allocations (%lld holding fire)\n",
                firing.shots, firing.allocations, holding.allocations);
    std::printf("allocations per shot: %.3f in seconds 1 to 60, %.3f in seconds 30 to 60 (target: none)\n",
                perShot(firing.allocations, holding.allocations, firing.shots),
                perShot(firing.laterAllocations, holding.laterAllocations, firing.laterShots));
    return 0;
}
