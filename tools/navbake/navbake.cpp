// navbake: bakes the navigation meshes the game ships, one per scene of the build list that
// has navigation agents, into content/navmesh/SCENE.navmesh. Each scene is loaded with the
// game's own engine, so the geometry (and the hash the file carries) is what a load of the
// game sees. Run by tools/scenegen/generate.sh after it wrote the scenes.
//
//   navbake [--content DIR] [--check]
//     --check   bake nothing: exit 1 (naming them) when a shipped mesh is missing or stale,
//               or a scene without agents still has one
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/engine/engine.h"
#include "platform/base/log.h"
#include "platform/nav/navigation.h"
#include "platform/scene/scene_manager.h"

int main(int argc, char** argv) {
    mb::EngineOptions options;
    options.headless = true;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--check") {
            check = true;
        } else if (a == "--content" && i + 1 < argc) {
            options.content = argv[++i];
        } else {
            std::fprintf(stderr, "usage: navbake [--content DIR] [--check]\n");
            return 2;
        }
    }
    // A data folder of its own, so that no earlier bake stands in for a fresh one.
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("morphbot-navbake-" + std::to_string(getpid()));
    options.data = data;
    std::string error;
    mb::Log::setEcho(false);
    if (!mb::Engine::start(options, error)) {
        std::fprintf(stderr, "navbake: %s\n", error.c_str());
        return 2;
    }
    int wrong = 0;
    for (const std::string& scene : mb::Scenes::buildList()) {
        if (!mb::Scenes::load(scene)) {
            std::fprintf(stderr, "navbake: scene %s does not load\n", scene.c_str());
            ++wrong;
            continue;
        }
        const std::filesystem::path shipped = mb::Navigation::shippedFile(scene);
        const std::string name = "content/navmesh/" + shipped.filename().string();
        if (!mb::Navigation::ready()) {
            // No agents: no mesh to ship, and none left behind.
            if (std::filesystem::exists(shipped)) {
                if (check) {
                    std::printf("navbake: %s belongs to no scene with navigation agents\n", name.c_str());
                    ++wrong;
                } else {
                    std::filesystem::remove(shipped);
                    std::printf("navbake: removed %s\n", name.c_str());
                }
            }
            continue;
        }
        if (mb::Navigation::fromContent()) continue;
        if (check) {
            std::printf("navbake: %s is %s; run tools/scenegen/generate.sh\n", name.c_str(),
                        std::filesystem::exists(shipped) ? "stale (its scene's geometry changed)" : "missing");
            ++wrong;
        } else if (mb::Navigation::ship(error)) {
            std::printf("navbake: baked %s\n", name.c_str());
        } else {
            std::fprintf(stderr, "navbake: %s\n", error.c_str());
            ++wrong;
        }
    }
    mb::Engine::shutdown();
    std::filesystem::remove_all(data);
    return wrong ? 1 : 0;
}
