#include "platform/scene/scene_loader.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/base/log.h"
#include "platform/base/whole_file.h"
#include "platform/core/exception_place.h"
#include "platform/core/lifecycle.h"
#include "platform/core/paths.h"
#include "platform/core/world.h"
#include "platform/reflect/asset.h"
#include "platform/scene/json_reader.h"
#include "platform/scene/scene_file.h"
#include "platform/time/clock.h"

namespace mb {
namespace {

// How long a frame may spend building a background load's objects: the screen in front of it
// keeps animating (a level of thousands of objects takes several frames).
constexpr double kBuildSliceSeconds = 0.008;

struct BackgroundLoad {
    std::shared_ptr<AsyncLoad> handle;
    double startedAt = 0;  // unscaled time
    int stage = 0;
    std::unique_ptr<SceneBuild> build;
};

struct State {
    std::vector<std::string> buildList;
    bool buildListRead = false;
    std::string activeName;
    int activeIndex = -1;
    std::string skybox;
    std::string pendingLoad;  // a synchronous load asked for during a frame
    bool hasPendingLoad = false;
    std::vector<BackgroundLoad> background;
    bool inFrame = false;
    bool activating = false;  // objects of the new scene are being enabled and started
    std::vector<std::function<void()>> loadedHooks;
    float loadDelay = 0;
    int failedLoads = 0;
    std::string lastLoadError;
};

State& state() {
    static State s;
    return s;
}

std::filesystem::path sceneFile(const std::string& name) { return Paths::content() / "scenes" / (name + ".json"); }

// A load that cannot happen: said in the log and remembered, and the current scene goes on.
bool failLoad(const std::string& error) {
    auto& s = state();
    mb::log(error);
    ++s.failedLoads;
    s.lastLoadError = error;
    return false;
}

bool ensureBuildList() {
    auto& s = state();
    if (s.buildListRead) return true;
    std::string error;
    if (!SceneLoader::readBuildList(error)) return failLoad(error);
    return true;
}

bool knownScene(const std::string& name) {
    if (!ensureBuildList()) return false;
    if (Scenes::indexOf(name) >= 0) return true;
    return failLoad("Scene '" + name + "' couldn't be loaded because it is not in the build list (content/build.json)");
}

// `name` is a copy: the caller's string may belong to an object that destroyAll() takes down.
bool loadNow(const std::string& name);

void activate(std::string name, LoadedScene& scene) {
    auto& s = state();
    s.activating = true;
    Lifecycle::destroyAll();
    s.activeName = name;
    s.activeIndex = Scenes::indexOf(name);
    s.skybox = scene.skybox;
    try {
        // Every object is created and enabled before any of them starts.
        for (auto& root : scene.roots) Lifecycle::adopt(std::move(root));
        scene.roots.clear();
        for (auto& hook : s.loadedHooks) hook();
        Lifecycle::runStarts();
    } catch (...) {
        // Whoever catches it may load another scene: this one no longer holds loads back.
        s.activating = false;
        ExceptionPlace::note("starting scene '" + name + "'");
        throw;
    }
    s.activating = false;
    // A load asked for while the new scene was starting (a start-up scene that moves straight
    // on) happens now that the scene is whole, not in the middle of its starts.
    if (s.hasPendingLoad && !s.inFrame) {
        s.hasPendingLoad = false;
        std::string next = s.pendingLoad;
        loadNow(next);
    }
}

bool loadNow(const std::string& name) {
    LoadedScene scene;
    std::string error;
    if (!SceneFiles::load(sceneFile(name), scene, error)) return failLoad(error);
    activate(name, scene);
    return true;
}

std::string nameAt(int index) {
    if (!ensureBuildList()) return {};
    auto& list = state().buildList;
    return index >= 0 && index < int(list.size()) ? list[size_t(index)] : std::string();
}

}  // namespace

bool SceneLoader::readBuildList(std::string& error) {
    auto& s = state();
    auto file = Paths::content() / "build.json";
    std::string text;
    if (!readWholeFile(file, text)) {
        error = file.string() + ": cannot be read";
        return false;
    }
    if (std::string problem = jsonTextProblem(text); !problem.empty()) {
        error = file.string() + ": " + problem;
        return false;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = file.string() + ": " + describeJsonError(text, e);
        return false;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        error = file.string() + ": /scenes: expected an array of scene names";
        return false;
    }
    std::vector<std::string> list;
    for (size_t i = 0; i < doc["scenes"].size(); ++i) {
        if (!doc["scenes"][i].is_string()) {
            error = file.string() + ": /scenes/" + std::to_string(i) + ": expected a scene name";
            return false;
        }
        std::string name = doc["scenes"][i].get<std::string>();
        if (!isAssetName(name)) {
            error = file.string() + ": /scenes/" + std::to_string(i) + ": '" + name + "' is not a scene name" +
                    " (a plain name: no '/', '\\' or '..')";
            return false;
        }
        list.push_back(std::move(name));
    }
    s.buildList = std::move(list);
    s.buildListRead = true;
    return true;
}

const std::vector<std::string>& Scenes::buildList() {
    ensureBuildList();
    return state().buildList;
}

int Scenes::indexOf(const std::string& name) {
    auto& list = state().buildList;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return int(i);
    return -1;
}

bool Scenes::load(const std::string& name) {
    if (!knownScene(name)) return false;
    auto& s = state();
    if (s.inFrame || s.activating) {
        // Not in the middle of a frame or of a scene's start: the objects calling this are still running.
        s.pendingLoad = name;
        s.hasPendingLoad = true;
        return true;
    }
    return loadNow(name);
}

bool Scenes::load(int buildIndex) {
    std::string name = nameAt(buildIndex);
    if (name.empty()) {
        return failLoad("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded: the build list has " + std::to_string(state().buildList.size()) +
                        " scenes");
    }
    return load(name);
}

std::shared_ptr<AsyncLoad> Scenes::loadAsync(const std::string& name) {
    auto handle = std::make_shared<AsyncLoad>();
    handle->scene = name;
    if (!knownScene(name)) {
        handle->failed = true;
        handle->isDone = true;
        return handle;
    }
    state().background.push_back(BackgroundLoad{handle, Time::unscaledTimeAsDouble(), 0, nullptr});
    return handle;
}

std::shared_ptr<AsyncLoad> Scenes::loadAsync(int buildIndex) {
    std::string name = nameAt(buildIndex);
    if (name.empty()) {
        failLoad("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
        auto handle = std::make_shared<AsyncLoad>();
        handle->failed = handle->isDone = true;
        return handle;
    }
    return loadAsync(name);
}

std::vector<std::shared_ptr<AsyncLoad>> Scenes::backgroundLoads() {
    std::vector<std::shared_ptr<AsyncLoad>> out;
    for (const BackgroundLoad& b : state().background) out.push_back(b.handle);
    return out;
}

void Scenes::setLoadDelay(float seconds) { state().loadDelay = seconds > 0 ? seconds : 0; }
float Scenes::loadDelay() { return state().loadDelay; }
int Scenes::failedLoads() { return state().failedLoads; }
const std::string& Scenes::lastLoadError() { return state().lastLoadError; }

const std::string& Scenes::activeName() { return state().activeName; }
int Scenes::activeIndex() { return state().activeIndex; }
const std::string& Scenes::skybox() { return state().skybox; }

void SceneLoader::addLoadedHook(std::function<void()> hook) { state().loadedHooks.push_back(std::move(hook)); }

void SceneLoader::beginFrame() { state().inFrame = true; }

void SceneLoader::endOfFrame() {
    auto& s = state();
    s.inFrame = false;
    // Background loads: the file read in one frame (0.3), its objects built over as many frames
    // as they take, a slice a frame (up to 0.9), the scene let in once allowed (1).
    for (size_t i = 0; i < s.background.size();) {
        BackgroundLoad& b = s.background[i];
        AsyncLoad& h = *b.handle;
        bool finished = false;
        if (b.stage == 0) {
            std::string text;
            if (!readWholeFile(sceneFile(h.scene), text)) {
                failLoad("content/scenes/" + h.scene + ".json: cannot be read");
                h.failed = true;
                h.isDone = true;
                finished = true;
            } else {
                b.build = std::make_unique<SceneBuild>("content/scenes/" + h.scene + ".json", std::move(text));
                h.progress = 0.3f;
                b.stage = 1;
            }
        } else if (b.stage == 1) {
            if (!b.build->finished()) b.build->step(kBuildSliceSeconds);
            // A slow device (the load delay) builds no faster than its share of the delay.
            double ran = Time::unscaledTimeAsDouble() - b.startedAt;
            float delayed = s.loadDelay > 0 ? float(std::min(1.0, ran / s.loadDelay)) : 1.0f;
            if (b.build->failed()) {
                failLoad(b.build->error());
                h.failed = true;
                h.isDone = true;
                finished = true;
            } else if (b.build->finished() && ran >= s.loadDelay) {
                h.progress = 0.9f;
                b.stage = 2;
            } else {
                // Below 0.9 until built: a screen lets the scene in at 0.9.
                float shown = 0.3f + 0.6f * std::min(b.build->done(), delayed);
                h.progress = std::clamp(shown, h.progress, 0.89f);
            }
        } else if (h.allowSceneActivation) {
            BackgroundLoad done = std::move(b);
            s.background.erase(s.background.begin() + long(i));
            activate(done.handle->scene, done.build->scene());
            done.handle->progress = 1.0f;
            done.handle->isDone = true;
            continue;
        }
        if (finished)
            s.background.erase(s.background.begin() + long(i));
        else
            ++i;
    }
    if (s.hasPendingLoad) {
        s.hasPendingLoad = false;
        loadNow(s.pendingLoad);
    }
}

void SceneLoader::unload() {
    auto& s = state();
    Lifecycle::destroyAll();
    s.activeName.clear();
    s.activeIndex = -1;
    s.skybox.clear();
    s.background.clear();
    s.hasPendingLoad = false;
}

}  // namespace mb
