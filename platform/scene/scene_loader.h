#pragma once
// The engine's side of the scene manager (scene/scene_manager.h): the build list read at start,
// the frame's hooks that carry out the loads asked for, and the hooks of services that set
// themselves up for each loaded scene.
#include <functional>
#include <string>

#include "platform/scene/scene_manager.h"

namespace mb {

struct SceneLoader {
    // Reads content/build.json; false with the file, the place and the fault.
    static bool readBuildList(std::string& error);
    // Called once a loaded scene's objects are all created and enabled, before any of them starts.
    static void addLoadedHook(std::function<void()> hook);
    // A frame begins; pending loads are carried out at its end.
    static void beginFrame();
    static void endOfFrame();
    // No scene: every object destroyed, no load pending.
    static void unload();
};

}  // namespace mb
