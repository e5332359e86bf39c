// Loading a scene file of 10,000 objects: reading, building, and starting it.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/class_builder.h"
#include "platform/core/lifecycle.h"
#include "platform/core/paths.h"
#include "platform/core/world.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/scene_loader.h"

namespace mb {
namespace {

// A component with the kinds of designer-set values a level holds.
struct BenchPiece : Component {
    MB_CLASS(BenchPiece, Component)
public:
    int hits = 0;
    float speed = 0;
    std::string label;
    Vec3 offset;
    Color tint;
    // In the generated file this names the next item of the same group, so loading has to resolve
    // a path and not just copy a value.
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> waypoints;
    // Not registered as a field below, so the file cannot set it: true means that start() ran.
    bool started = false;
    void start() override { started = true; }
};
// The names given here must match the keys that sceneText() writes.
MB_REGISTER(BenchPiece) {
    c.field("hits", &BenchPiece::hits);
    c.field("speed", &BenchPiece::speed);
    c.field("label", &BenchPiece::label);
    c.field("offset", &BenchPiece::offset);
    c.field("tint", &BenchPiece::tint);
    c.field("target", &BenchPiece::target);
    c.field("waypoints", &BenchPiece::waypoints);
}

// 100 × (1 + 99) = 10,000; a change to either number also changes what the 100 ms target means.
constexpr int kGroups = 100, kPerGroup = 99;  // 100 groups of a parent and 99 children: 10,000 objects

// Parents carry only a label, while each child sets all seven registered fields, so nearly all of
// the objects exercise every kind of value.
std::string sceneText() {
    std::string s = "{\"objects\": [\n";
    for (int g = 0; g < kGroups; ++g) {
        std::string group = "group" + std::to_string(g);
        // The separator goes before every group but the first, because JSON allows no trailing
        // comma; the items below do the same.
        s += g ? ",\n" : "";
        s += "{\"name\": \"" + group + "\", \"tag\": \"Enemy\", \"position\": [" + std::to_string(g) +
             ", 0, 0], \"rotation\": [0, 90, 0], \"components\": [{\"type\": \"BenchPiece\", \"label\": \"" + group +
             "\"}], \"children\": [";
        for (int i = 0; i < kPerGroup; ++i) {
            std::string name = "item" + std::to_string(i);
            // The modulo closes the ring: item98 points to item0. Every other item refers to one
            // that comes later in the text, so its target is not yet read when the reference is
            // met.
            std::string next = group + "/item" + std::to_string((i + 1) % kPerGroup);
            s += i ? ",\n  " : "\n  ";
            s += "{\"name\": \"" + name + "\", \"position\": [" + std::to_string(i) + ", 1.5, -2], \"scale\": [1, 1, 1]," +
                 " \"components\": [{\"type\": \"BenchPiece\", \"hits\": " + std::to_string(i) +
                 ", \"speed\": 2.5, \"label\": \"" + name + "\", \"offset\": [0, 1, 0], \"tint\": [1, 0.5, 0, 1]," +
                 " \"target\": {\"ref\": \"" + next + "\"}, \"waypoints\": [{\"ref\": \"" + group + "\"}, {\"ref\": \"" +
                 next + "\"}]}]}";
        }
        s += "]}";
    }
    return s + "\n]}\n";
}

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace
}  // namespace mb

int main() {
    using namespace mb;
    namespace fs = std::filesystem;
    // Set before any loading, so that echoed log lines do not mix with the results.
    Log::setEcho(false);

    // The process id keeps runs at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("morphbot-scene-bench-" + std::to_string(getpid()));
    fs::create_directories(dir / "scenes");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything reads it. The scene file below relies on the same.
    std::ofstream(dir / "build.json") << "{\"scenes\": [\"Big\"]}";
    std::string text = sceneText();
    std::ofstream(dir / "scenes" / "Big.json") << text;
    // Must precede readBuildList, which looks for the build list in the content directory.
    Paths::setContent(dir);
    std::string error;
    if (!SceneLoader::readBuildList(error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    std::vector<double> files, loads;
    // Each run times the file alone first, then a whole load. The scene object is destroyed at the
    // end of the pass, outside both timings.
    for (int run = 0; run < 7; ++run) {
        LoadedScene scene;
        auto t0 = Clock::now();
        if (!SceneFiles::load(dir / "scenes" / "Big.json", scene, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        files.push_back(ms(Clock::now() - t0));

        // Clears away the previous run's objects before the clock starts, so the load is not
        // charged for removing them. The last run's scene stays loaded for the checks after the
        // loop.
        SceneLoader::unload();
        auto t1 = Clock::now();
        if (!Scenes::load("Big")) return 1;
        loads.push_back(ms(Clock::now() - t1));
    }
    int64_t objects = World::objectCount();
    auto* any = World::findByPath("group7/item3")->getComponent<BenchPiece>();
    // Samples one item: its start() must have run and its reference must lead to its neighbour.
    // This has to be worked out before the unload, after which the pointer is no longer valid.
    bool wired = any && any->started && any->target.get() == World::findByPath("group7/item4");
    SceneLoader::unload();
    Lifecycle::reset();
    fs::remove_all(dir);

    std::sort(files.begin(), files.end());
    std::sort(loads.begin(), loads.end());
    // Index 3 of the seven sorted runs, so a slow first run with cold caches does not set the
    // figure.
    double file = files[files.size() / 2], load = loads[loads.size() / 2];
    std::printf("scene file of %lld objects (%.1f MB of JSON), %s\n", (long long)objects, double(text.size()) / 1e6,
                wired ? "references and starts checked" : "WRONGLY BUILT");
    std::printf("  read and build the file        %6.1f ms\n", file);
    std::printf("  Scenes::load (read, build, create, enable, start)  %6.1f ms (target under 100): %s\n",
                load, load < 100 ? "met" : "MISSED");
    // Only a wrongly built scene fails the run; a missed time target is printed but still returns
    // 0.
    return wired ? 0 : 1;
}
