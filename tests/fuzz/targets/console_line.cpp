// Console lines, whatever their bytes, against the console's test scene: each line is split,
// its words read as paths, and run unless it would load scenes, run frames or write files.
#include <sstream>

#include "platform/core/application.h"
#include "platform/console/console.h"
#include "platform/console/tokens.h"
#include "platform/console/value_path.h"
#include "platform/core/world.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"
#include "tests/fuzz/targets/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        mb::fuzz::setUp(mb::fuzz::sourceContent("tests/console/content"));
        std::string error;
        return mb::SceneLoader::readBuildList(error);
    }();
    // A fresh scene every input, so that what an input finds happens again when it is replayed.
    if (!ready || !mb::Scenes::load("Arena")) __builtin_trap();
    mb::Console console;
    std::istringstream lines(mb::fuzz::text(data, size));
    for (std::string line; std::getline(lines, line);) {
        std::vector<mb::Token> tokens;
        std::string error;
        if (!mb::tokenize(line, tokens, error)) continue;
        for (const mb::Token& t : tokens) {
            mb::ValuePath path;
            mb::parseValuePath(t.text, path, error);
        }
        if (tokens.empty()) continue;
        const std::string& command = tokens[0].text;
        if (command == "load" || command == "frames" || command == "wait" || command == "screenshot") continue;
        console.execute(line);
    }
    return 0;
}
