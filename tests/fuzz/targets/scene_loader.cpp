// Scene and template files, whatever their bytes: a scene built (outside the world) or one error.
// The game's own components are linked in and the game's templates are reachable, as in a level.
#include "platform/scene/scene_file.h"
#include "tests/fuzz/targets/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mb::fuzz::setUp(mb::fuzz::sourceContent());
    mb::LoadedScene scene;
    std::string error;
    if (!mb::SceneFiles::loadText("fuzz.json", mb::fuzz::text(data, size), scene, error) && error.empty())
        __builtin_trap();
    return 0;
}
