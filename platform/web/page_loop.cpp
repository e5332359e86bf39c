#include "platform/web/page_loop.h"

#include <emscripten.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/app/window_loop.h"
#include "platform/base/log.h"
#include "platform/core/application.h"
#include "platform/scene/scene_manager.h"

namespace mb {

namespace {

// The page's frames come at the display's rate; the simulation steps at 60 a second whatever
// that is (a 120 Hz phone draws every step twice as often, not faster), catching up a few steps
// after a slow frame, as on the desktop.
constexpr double kStep = 1.0 / 60.0;
constexpr int kMaxSteps = 4;

// clang-format off
EM_JS(void, mbPageScene, (const char* name), { document.body.dataset.scene = UTF8ToString(name); });
// clang-format on

struct PageLoop {
    GameWindow* window = nullptr;
    std::function<bool()> stopWhen;
    std::string scene;      // the active scene the page was last told of
    double behind = kStep;  // the first frame steps at once
    double last = 0;
};

void pageFrame(void* arg) {
    PageLoop& l = *static_cast<PageLoop*>(arg);
    double now = emscripten_get_now() / 1000.0;
    l.behind += now - l.last;
    l.last = now;
    int steps = std::min(int(l.behind / kStep), kMaxSteps);
    if (steps == 0) return;
    bool quit = false;
    for (int i = 0; i < steps && !quit; ++i) {
        l.window->step(kStep);
        quit = Application::quitRequested() || (l.stopWhen && l.stopWhen());
    }
    l.behind = std::max(0.0, l.behind - steps * kStep);
    if (l.behind > kStep) l.behind = 0;  // further behind than the steps allow: let it go
    if (quit) {
        // A page cannot close itself: the last frame stays, with a word on how to play again.
        log("page: the game has ended");
        emscripten_cancel_main_loop();
        EM_ASM(if (Module.setStatus) Module.setStatus('The game has ended. Reload the page to play again.'););
        return;
    }
    l.window->draw();
    l.window->present();
    // The page knows which scene is up (document.body.dataset.scene): its test waits on it.
    if (const std::string& scene = Scenes::activeName(); scene != l.scene) {
        l.scene = scene;
        mbPageScene(scene.c_str());
    }
}

}  // namespace

void runInPage(GameWindow& window, std::function<bool()> stopWhen) {
    static PageLoop loop;
    loop.window = &window;
    loop.stopWhen = std::move(stopWhen);
    loop.last = emscripten_get_now() / 1000.0;
    emscripten_set_main_loop_arg(pageFrame, &loop, 0, 1);
}

}  // namespace mb
