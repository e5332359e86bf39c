#include "platform/engine/engine.h"

#include "platform/audio/mixer.h"
#include "platform/base/log.h"
#include "platform/core/application.h"
#include "platform/core/lifecycle.h"
#include "platform/core/paths.h"
#include "platform/core/world.h"
#include "platform/input/input_state.h"
#include "platform/math/random.h"
#include "platform/scene/scene_loader.h"
#include "platform/store/settings_store.h"
#include "platform/view/focus.h"

namespace mb {

bool Engine::start(const EngineOptions& options, std::string& error) {
    if (!options.content.empty()) Paths::setContent(options.content);
    if (!options.data.empty()) Paths::setData(options.data);
    Application::setHeadless(options.headless);
    Log::openFile(Paths::data() / "morphbot.log");
    Prefs::open(Paths::data());
    Random::seed(options.seed);
    // Headless runs never touch a sound device; the mixer still keeps exact state.
    Mixer::main().openDevice(!options.headless, options.verbose);
    if (!std::filesystem::is_directory(Paths::content())) {
        error = "content folder not found: " + Paths::content().string();
        error += options.content.empty() ? " (nor ../share/morphbot beside the program; pass --content DIR)"
                                         : " (pass --content DIR)";
        return false;
    }
    return SceneLoader::readBuildList(error);
}

void Engine::frame(double unscaledDt) {
    // Key edges first, so every component of the frame sees the same presses.
    Input::main().nextFrame();
    if (frameTap_) frameTap_(unscaledDt);
    SceneLoader::beginFrame();
    Lifecycle::runFrame(unscaledDt);
    // After the game's updates, so a dialog opened this frame already has its first button focused.
    Focus::update(Input::main().state());
    SceneLoader::endOfFrame();
    Mixer::main().update(unscaledDt, listenerPosition_, listenerRotation_);
}

void Engine::setListener(Vec3 position, Quat rotation) {
    listenerPosition_ = position;
    listenerRotation_ = rotation;
}

void Engine::shutdown() {
    SceneLoader::unload();
    // Values a failed write left in memory get one more try.
    Prefs::flush();
    Lifecycle::reset();
    Mixer::main().closeDevice();
    Log::closeFile();
}

}  // namespace mb
