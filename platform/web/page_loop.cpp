#include "platform/web/page_loop.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/app/window_loop.h"
#include "platform/base/log.h"
#include "platform/console/in_game_console.h"
#include "platform/scene/scene_manager.h"

namespace mb {

namespace {

// The page's frames come at the display's rate (requestAnimationFrame: 60, 90, 120 or 144 a
// second), which the page does not tell SDL, so the window takes it for 60. GameWindow::runFrame
// steps at least once a call, so the page calls it only when a 1/60 s step is due (within a
// quarter step, so that a 60 Hz display's jitter skips no frame): a 120 Hz phone draws every
// other frame and the game runs at its own speed, not twice as fast. runFrame itself catches up
// a few steps after a slow frame, as on the desktop.
constexpr double kStep = 1.0 / 60.0;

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
    if (l.behind < 0.75 * kStep) return;  // the last drawn frame stays on the page
    l.behind -= kStep * std::max(1.0, std::floor(l.behind / kStep));
    if (l.behind > kStep) l.behind = 0;  // further behind than runFrame catches up: let it go
    if (!l.window->runFrame(l.stopWhen)) {
        // A page cannot close itself: the last frame stays, with a word on how to play again.
        log("page: the game has ended");
        emscripten_cancel_main_loop();
        EM_ASM(if (Module.setStatus) Module.setStatus('The game has ended. Reload the page to play again.'););
        return;
    }
    // The page knows which scene is up (document.body.dataset.scene): its test waits on it.
    if (const std::string& scene = Scenes::activeName(); scene != l.scene) {
        l.scene = scene;
        mbPageScene(scene.c_str());
    }
}

PageLoop& pageLoop() {
    static PageLoop loop;
    return loop;
}

}  // namespace

void runInPage(GameWindow& window, std::function<bool()> stopWhen) {
    PageLoop& loop = pageLoop();
    loop.window = &window;
    loop.stopWhen = std::move(stopWhen);
    loop.last = emscripten_get_now() / 1000.0;
    emscripten_set_main_loop_arg(pageFrame, &loop, 0, 1);
}

}  // namespace mb

// The test page asks the running game what the page's touches and events did, through the
// game's console (print, expect): a line in, its reply out (the printed lines, or "FAIL ..." /
// "ERROR ..."). Only the test page (Module.morphbotTestPage) is answered.
extern "C" EMSCRIPTEN_KEEPALIVE const char* morphbot_console(const char* line) {
    static std::string reply;
    reply.clear();
    mb::GameWindow* window = mb::pageLoop().window;
    if (!window || !EM_ASM_INT(return Module.morphbotTestPage ? 1 : 0)) return "ERROR not the test page";
    mb::Console::Reply r = window->console().console().execute(line);
    if (r.status != mb::Console::Reply::Status::Ok)
        reply = (r.status == mb::Console::Reply::Status::Failed ? "FAIL " : "ERROR ") + r.message;
    for (const std::string& out : r.output) reply += (reply.empty() ? "" : "\n") + out;
    return reply.c_str();
}
