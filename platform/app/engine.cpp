/*
 * Carries the engine from start() through repeated frame() calls to shutdown(); start() readies
 * paths, log, settings and random seed before it reads the build list.
 */
#include "platform/app/engine.h"

#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "platform/core/world.h"
#include "platform/math/random.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/settings_store.h"

namespace mb {

void Application::quit() {
    // Ends nothing by itself: GameWindow::runFrame checks quitRequested() after each step, so the
    // current step finishes first.
    quitRequested_ = true;
    ++quitRequests_;
    mb::log("Application.Quit");
}

bool Engine::start(const EngineOptions& options, std::string& error) {
    if (!options.content.empty()) Paths::setContent(options.content);
    // Must come before the log and Prefs, which both open in Paths::data().
    if (!options.data.empty()) Paths::setData(options.data);
    Application::setHeadless(options.headless);
    Log::openFile(Paths::data() / "morphbot.log");
    Prefs::open(Paths::data());
    Random::seed(options.seed);
    if (!std::filesystem::is_directory(Paths::content())) {
        error = "content folder not found: " + Paths::content().string() + " (pass --content DIR)";
        return false;
    }
    return Scenes::readBuildList(error);
}

void Engine::frame(double unscaledDt) {
    Scenes::beginFrame();
    World::runFrame(unscaledDt);
    Scenes::endOfFrame();
}

void Engine::shutdown() {
    Scenes::unload();
    World::reset();
    // Closed last, so that unloading can still log.
    Log::closeFile();
}

}  // namespace mb
