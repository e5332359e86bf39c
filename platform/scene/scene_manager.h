#pragma once
// The build list and scene loading. One scene is loaded at a time.
//
// The build list is content/build.json: {"scenes": ["Startup", "Wix03MainMenu", ...]}; a
// scene's file is content/scenes/NAME.json. The engine reads the list and carries the loads out
// through scene/scene_loader.h.
#include <memory>
#include <string>
#include <vector>

namespace mb {

// A background load: progress rises to 0.9 while the scene is read and built, and stays there
// while activation is held back; once allowed, the scene replaces the current one and isDone.
struct AsyncLoad {
    std::string scene;
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
    bool failed = false;
};

struct Scenes {
    static const std::vector<std::string>& buildList();
    // The build position of a scene name, or -1.
    static int indexOf(const std::string& name);

    // The game's synchronous load: during a frame it happens at the end of that frame; outside
    // a frame at once. Old objects are destroyed, the new ones created, enabled and started
    // before the new scene's first frame. An unknown scene logs an error and changes nothing.
    static bool load(const std::string& name);
    static bool load(int buildIndex);
    static std::shared_ptr<AsyncLoad> loadAsync(const std::string& name);
    static std::shared_ptr<AsyncLoad> loadAsync(int buildIndex);

    // The background loads not finished yet, oldest first.
    static std::vector<std::shared_ptr<AsyncLoad>> backgroundLoads();
    // Holds every background load below 0.9 until it has run this many seconds of unscaled
    // time (0, the default: as fast as the files allow). A slow device, for trying out loading
    // screens in scripts (Scene.loadDelay).
    static void setLoadDelay(float seconds);
    static float loadDelay();
    // Loads that could not happen (a missing or bad scene file, a scene not in the build list)
    // since the program started, and the last one's error. The current scene goes on after
    // one; the program stops when the start-up scene cannot move on.
    static int failedLoads();
    static const std::string& lastLoadError();

    static const std::string& activeName();
    static int activeIndex();
    static const std::string& skybox();
};

}  // namespace mb
