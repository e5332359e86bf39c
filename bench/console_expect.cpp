// How long a playtest script of 10,000 expect lines takes on a loaded scene of 1,000 objects.
// Target: under 1 s, so that long scripts stay quick to rerun.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/base/log.h"
#include "platform/console/script_runner.h"
#include "platform/core/class_builder.h"
#include "platform/core/component.h"
#include "platform/engine/engine.h"

namespace {

// Writes a throwaway content folder with one generated scene and one playtest script, starts the
// engine on it and times the script's run. Scene and script are built from the same index
// formulas, so the expected values are known without asking the engine. BenchCounter offers
// numbers, a string, a vector and references, registered by name so that scene data and script
// paths can reach them. The exit status says whether the script passed in time.
class BenchCounter : public mb::Component {
    MB_CLASS(BenchCounter, mb::Component)
public:
    int value = 0;
    float speed = 2;
    std::string label;
    // The generated scene leaves offset out, so the script's check that offset.y is about 2 rests
    // on this default.
    mb::Vec3 offset{1, 2, 3};
    mb::Ref<BenchCounter> next;
    std::vector<mb::Ref<mb::GameObject>> items;
};

}  // namespace

MB_REGISTER(BenchCounter) {
    c.field("value", &BenchCounter::value);
    c.field("speed", &BenchCounter::speed);
    c.field("label", &BenchCounter::label);
    c.field("offset", &BenchCounter::offset);
    c.field("next", &BenchCounter::next);
    c.field("items", &BenchCounter::items);
}

int main() {
    namespace fs = std::filesystem;
    const int objects = 500;  // each with a child: 1,000 objects
    const int lines = 10000;
    // The process id keeps two runs at the same time from writing to, and deleting, one folder.
    fs::path dir = fs::temp_directory_path() / ("morphbot_bench_console_" + std::to_string(getpid()));
    fs::create_directories(dir / "content" / "scenes");
    fs::create_directories(dir / "data");
    std::ofstream(dir / "content" / "build.json") << R"({"scenes": ["Bench"]})";
    {
        // The enclosing block closes the stream, so the whole file is written out before the
        // engine reads it.
        std::ofstream scene(dir / "content" / "scenes" / "Bench.json");
        scene << "{\"objects\": [\n";
        for (int i = 0; i < objects; ++i) {
            // The references form a ring: o0 points to o1, and o499 back to o0.
            int n = (i + 1) % objects;
            scene << (i ? ",\n" : "") << "{\"name\": \"o" << i << "\", \"tag\": \"group" << i % 50 << "\", \"position\": [" << i
                  << ", 0, 0], \"components\": [{\"type\": \"BenchCounter\", \"value\": " << i << ", \"label\": \"o" << i
                  << "\", \"next\": {\"ref\": \"o" << n << "\"}, \"items\": [{\"ref\": \"o" << n << "\"}]}], "
                  << "\"children\": [{\"name\": \"child\", \"position\": [0, 1, 0]}]}";
        }
        scene << "]}\n";
    }
    fs::path script = dir / "bench.play";
    {
        std::ofstream out(script);
        out << "load Bench\n";
        for (int k = 0; k < lines; ++k) {
            // 37 and 500 share no factor, so any 500 lines in a row visit every object once.
            int i = (k * 37) % objects;
            switch (k % 8) {
                case 0: out << "expect #o" << i << ":BenchCounter.value == " << i << "\n"; break;
                case 1: out << "expect /o" << i << "/child.position == (" << i << ",1,0)\n"; break;
                // Ten objects share each tag and the lowest-numbered is expected: k = 2 gives i =
                // 74, tag group24, name o24.
                case 2: out << "expect @group" << i % 50 << ".name == \"o" << i % 50 << "\"\n"; break;
                case 3: out << "expect :BenchCounter.label == \"o0\"\n"; break;
                case 4: out << "expect #o" << i << ":BenchCounter.items[0].name == \"o" << (i + 1) % objects << "\"\n"; break;
                case 5: out << "expect #o" << i << ":BenchCounter.offset.y ~= 2\n"; break;
                // Holds at every such line only while expect lines run no frames themselves.
                case 6: out << "expect Time.frameCount == 1\n"; break;
                // The ring's wrap is checked too: k = 527 gives i = 499, whose next has value 0.
                case 7: out << "expect #o" << i << ":BenchCounter.next.value == " << (i + 1) % objects << "\n"; break;
            }
        }
    }

    mb::Log::setEcho(false);
    mb::EngineOptions options;
    options.content = dir / "content";
    options.data = dir / "data";
    std::string error;
    if (!mb::Engine::start(options, error)) {
        std::fprintf(stderr, "console_expect: %s\n", error.c_str());
        return 2;
    }
    // Engine start is not timed, but the script's load line is, so loading the scene counts
    // against the target.
    auto start = std::chrono::steady_clock::now();
    int status = mb::runScript(mb::ScriptRun{script.string(), 0.016666667});
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    mb::Engine::shutdown();
    fs::remove_all(dir);

    std::printf("console_expect: %d expect lines on a scene of %d objects: %.1f ms (target: under 1000 ms)%s\n", lines,
                2 * objects, ms, status == 0 ? "" : "  [the script did not pass]");
    return status == 0 && ms < 1000 ? 0 : 1;
}
