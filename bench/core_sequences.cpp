// Scheduling and resuming many pending timed sequences and delayed calls: the cost of each
// operation, amortized, and how it grows with their number (no faster than n log n).
// Times are the CPU time of the benchmark's thread (its own work and the kernel's on its
// behalf), so that a shared machine's other programs taking the core do not count.
#include <chrono>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include <time.h>

#include "platform/base/log.h"
#include "platform/core/class_builder.h"
#include "platform/core/delayed_calls.h"
#include "platform/core/lifecycle.h"
#include "platform/core/world.h"
#include "platform/time/clock.h"
#include "platform/time/sequences.h"

namespace mb {
namespace {

struct BenchWaiter : Component {
    MB_CLASS(BenchWaiter, Component)
public:
    int done = 0;
    Sequence Wait(double seconds) {
        co_await wait(seconds);
        ++done;
    }
    void Ping() { ++done; }
};
MB_REGISTER(BenchWaiter) { c.op("Ping", &BenchWaiter::Ping); }

// The thread's CPU time, as a clock.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec));
    }
};
constexpr double kFrame = 1.0 / 60;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Figures {
    double schedule = 0, resume = 0;  // ns per item
    double total() const { return schedule + resume; }
};

// Owners: one component per item, or every item on one component.
std::vector<BenchWaiter*> owners(int n, bool spread) {
    Lifecycle::reset();
    std::vector<BenchWaiter*> list;
    int count = spread ? n : 1;
    list.reserve(size_t(count));
    for (int i = 0; i < count; ++i) list.push_back(World::create("o")->addComponent<BenchWaiter>());
    Lifecycle::runFrame(kFrame);
    return list;
}

// Frames until nothing is pending, less what the same frames cost with nothing pending.
double drain(const std::function<size_t()>& pending) {
    int frames = 0;
    auto t0 = Clock::now();
    while (pending() > 0) {
        Lifecycle::runFrame(kFrame);
        ++frames;
    }
    double busy = seconds(Clock::now() - t0);
    auto t1 = Clock::now();
    for (int i = 0; i < frames; ++i) Lifecycle::runFrame(kFrame);
    return busy - seconds(Clock::now() - t1);
}

// Delays spread over two seconds of game time (120 frames).
std::vector<float> delays(int n) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> d(0.0f, 2.0f);
    std::vector<float> out(static_cast<size_t>(n));
    for (auto& x : out) x = d(rng);
    return out;
}

Figures sequences(int n, bool spread) {
    auto list = owners(n, spread);
    auto wait = delays(n);
    auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) {
        BenchWaiter* c = list[spread ? size_t(i) : 0];
        c->startSequence(c->Wait(wait[size_t(i)]));
    }
    Figures f;
    f.schedule = seconds(Clock::now() - t0) * 1e9 / n;
    f.resume = drain(&Sequences::pendingCount) * 1e9 / n;
    return f;
}

Figures delayedCalls(int n, bool spread) {
    auto list = owners(n, spread);
    auto wait = delays(n);
    auto t0 = Clock::now();
    for (int i = 0; i < n; ++i) list[spread ? size_t(i) : 0]->invoke("Ping", wait[size_t(i)]);
    Figures f;
    f.schedule = seconds(Clock::now() - t0) * 1e9 / n;
    f.resume = drain(&DelayedCalls::pendingCount) * 1e9 / n;
    return f;
}

// The target: with 100,000 pending, scheduling costs at most 150 ns and resuming at most
// 150 ns, amortized. 10,000 shows the cost while everything fits the caches; 400,000 how it
// grows, which n log n bounds (the cost per item may grow as log n; a quarter more is left for
// the caches and the address translation of a larger working set).
void report(const char* what, Figures (*measure)(int, bool), bool spread) {
    const int sizes[] = {10000, 100000, 400000};
    constexpr int targetN = 100000;
    constexpr double kTargetNs = 150;
    std::printf("%s, %s\n", what, spread ? "one per component" : "all on one component");
    double atTarget = 0;
    for (int n : sizes) {
        Figures best{1e30, 1e30};
        for (int run = 0; run < 3; ++run) {
            Figures f = measure(n, spread);
            if (f.total() < best.total()) best = f;
        }
        std::printf("  n=%6d  schedule %6.1f ns  resume %6.1f ns", n, best.schedule, best.resume);
        if (n == targetN) {
            bool met = best.schedule <= kTargetNs && best.resume <= kTargetNs;
            std::printf("  (target at most %.0f ns each): %s", kTargetNs, met ? "met" : "MISSED");
            atTarget = best.total();
        } else if (n > targetN && atTarget > 0) {
            double allowed = std::log(double(n)) / std::log(double(targetN));
            double growth = best.total() / atTarget;
            std::printf("  per item x%.2f from n=%d (n log n: x%.2f): %s", growth, targetN, allowed,
                        growth <= allowed * 1.25 ? "met" : "MISSED");
        }
        std::printf("\n");
    }
}

}  // namespace
}  // namespace mb

int main() {
    using namespace mb;
    Log::setEcho(false);
    // The machine's load average over the last minute: on a shared machine the figures mean
    // little without it.
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        char load[32] = {};
        if (std::fscanf(f, "%31s", load) == 1) std::printf("load average %s\n", load);
        std::fclose(f);
    }
    report("timed sequences", &sequences, true);
    report("timed sequences", &sequences, false);
    report("delayed calls", &delayedCalls, true);
    report("delayed calls", &delayedCalls, false);
    Lifecycle::reset();
    return 0;
}
