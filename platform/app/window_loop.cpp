#include "platform/app/window_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <thread>

#include "platform/app/screen.h"
#include "platform/audio/mixer.h"
#include "platform/base/log.h"
#include "platform/console/in_game_console.h"
#include "platform/console/script_runner.h"
#include "platform/core/application.h"
#include "platform/core/paths.h"
#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "platform/input/input_state.h"
#include "platform/render/bitmap.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/settings_store.h"
#include "platform/view/scene_renderer.h"
#include "platform/view/ui_input.h"

namespace mb {

namespace {

using Clock = std::chrono::steady_clock;

// How long the notice that progress cannot be saved stays up after saving starts failing.
constexpr std::chrono::seconds kSavingNoticeShown{4};

// At most this many simulation steps per presented frame; further behind, the game slows
// down rather than spending every frame catching up.
constexpr int kMaxStepsPerFrame = 4;

// Every key the input knows, for letting go of them when the console takes the keyboard.
constexpr const char* kKeyNames[] = {
    "escape", "space", "return", "up", "down", "left", "right", "backquote", "tab", "backspace", "delete", "home",
    "end", "pageup", "pagedown", "shift", "ctrl", "alt", "minus", "equals", "pad_a", "pad_b", "pad_x", "pad_y",
    "pad_start", "pad_leftshoulder", "pad_rightshoulder", "pad_leftstick", "pad_rightstick", "pad_dpup",
    "pad_dpdown", "pad_dpleft", "pad_dpright"};

template <class F>
void forEachKeyName(F&& f) {
    for (const char* k : kKeyNames) f(std::string(k));
    for (char c = 'a'; c <= 'z'; ++c) f(std::string(1, c));
    for (char c = '0'; c <= '9'; ++c) f(std::string(1, c));
    for (int i = 1; i <= 12; ++i) {
        // Built in place: g++ 12 warns falsely about "f" + std::to_string(i) in optimised builds.
        std::string name = std::to_string(i);
        name.insert(name.begin(), 'f');
        f(name);
    }
}

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// The window's messages end with advice of their own; ours gives the command instead.
std::string reasonOf(const std::string& windowError) {
    std::string r = windowError;
    for (const char* cut : {". Run with", " Run with"})
        if (size_t at = r.find(cut); at != std::string::npos) r.erase(at);
    while (!r.empty() && (r.back() == '.' || r.back() == ' ')) r.pop_back();
    // "No display to open a window on (DISPLAY=:9 does not answer)": the reason is inside.
    const std::string noDisplay = "No display to open a window on (";
    if (r.rfind(noDisplay, 0) == 0 && r.back() == ')') r = r.substr(noDisplay.size(), r.size() - noDisplay.size() - 1);
    return r;
}

std::filesystem::path screenshotPath() {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::filesystem::path file = Paths::data() / (std::string("morphbot-") + stamp + ".png");
    for (int n = 2; std::filesystem::exists(file); ++n)
        file = Paths::data() / (std::string("morphbot-") + stamp + "-" + std::to_string(n) + ".png");
    return file;
}

// The window that shows the start-up screen as soon as its objects are enabled (see open()).
GameWindow* startupShownBy = nullptr;

}  // namespace

std::string noDisplayMessage(const std::string& reason, const std::string& command) {
    return "no display found (" + reason + "). Run headless with: " + command +
           " --headless [--script FILE], or give it a virtual display: xvfb-run -a " + command;
}

struct GameWindow::Impl {
    Window window;
    std::unique_ptr<Renderer> renderer;  // made for the window's context, gone before it
    std::unique_ptr<SceneRenderer> scene;
    UiInput ui;
    InGameConsole console;
    bool scripted = false;
    bool showStats = false;
    bool screenshotWanted = false;
    bool quitAsked = false;  // the window's close button, in the last step's input
    std::string sceneName;  // the scene of the last step: its change lets go of held input
    std::function<void()> beforeStep;
    std::string failure;     // shown instead of the game (showFailure)
    int savingFailures = 0;  // Prefs::saveFailures() when the saving notice was last put up
    Clock::time_point savingNoticeUntil;
    FrameStats stats;
    std::deque<Clock::time_point> presents;
    Clock::time_point lastPresent = Clock::now();
    long presented = 0;
    double frameMs = 0;
    // runFrame's pacing: seconds of simulation owed, since the frame before.
    bool pacing = false;
    double behind = 0;
    Clock::time_point lastFrame;

    double fps() const {
        if (presents.size() < 2) return 0;
        return double(presents.size() - 1) / std::chrono::duration<double>(presents.back() - presents.front()).count();
    }
    void stepOnce(double dt);
    void catchUp();
    void afterStep(const InputState& frameInput, const InputState& uiInput, bool consoleHadKeys);
    void broadcastFocus(bool focused);
    void drawConsole();
    void drawStats();
    void drawFailure();
    void drawSavingNotice();
    void runNestedFrame(double dt);
};

GameWindow::GameWindow() : impl_(std::make_unique<Impl>()) {}

GameWindow::~GameWindow() { close(); }

Window& GameWindow::window() { return impl_->window; }

WindowSettings GameWindow::placement() const {
    WindowSettings s;
    int x = Window::kCentred, y = Window::kCentred;
    impl_->window.windowedPlace(x, y, s.width, s.height);
    if (x != Window::kCentred && y != Window::kCentred) s.x = x, s.y = y;
    s.fullscreen = impl_->window.fullscreen();
    return s;
}
Renderer& GameWindow::renderer() { return *impl_->renderer; }
InGameConsole& GameWindow::console() { return impl_->console; }
const FrameStats& GameWindow::frameStats() const { return impl_->stats; }
long GameWindow::presentedFrames() const { return impl_->presented; }

bool GameWindow::open(const WindowSettings& settings, std::string& error) {
    Impl& w = *impl_;
    // Said here rather than left to SDL, which falls back to drawing nowhere.
    if (!envSet("SDL_VIDEODRIVER") && !envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
        error = noDisplayMessage("DISPLAY is not set", settings.command);
        return false;
    }
    // The fonts bake on a thread of their own while the driver sets up the GL context.
    Renderer::bakeFontsAhead();
    if (!w.window.open("morphbot", settings.width, settings.height, settings.fullscreen,
                       settings.x.value_or(Window::kCentred), settings.y.value_or(Window::kCentred))) {
        error = noDisplayMessage(reasonOf(w.window.error()), settings.command);
        return false;
    }
    // Without vsync the loop paces itself (Xvfb, some drivers): worth a debug line, no more.
    if (!w.window.warning().empty()) mb::log(LogLevel::Debug, "window: " + w.window.warning());
    if (!w.window.shrunk().empty()) mb::log("window: " + w.window.shrunk());
    w.renderer = std::make_unique<Renderer>();
    if (!w.renderer->init()) {
        error = "cannot draw in the window: " + w.renderer->error();
        w.renderer.reset();
        w.window.close();
        return false;
    }
    w.scene = std::make_unique<SceneRenderer>(*w.renderer);
    Screen::attach(&w.window);
    Console& c = w.console.console();
    c.setFrameStep(1.0 / w.window.refreshRate());
    c.setFrameRunner([&w](double dt) { w.runNestedFrame(dt); });
    c.setScreenshot([this](const std::string& file, std::string& why) { return screenshot(file, why); });
    // The start-up scene (build position 0) loads the main menu as it starts, so the first frame
    // would wait for the menu to be read and built and for its 3D view's programs. A window
    // that has shown nothing yet draws and presents the start-up screen once its objects are
    // enabled, before they start; the menu follows from the next frame, and everything else
    // that is not needed for that first frame (the sound device, the gamepads) comes after it.
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        SceneLoader::addLoadedHook([] {
            GameWindow* shown = startupShownBy;
            if (shown && Scenes::activeIndex() == 0 && shown->impl_->presented == 0) {
                shown->draw();
                shown->present();
            }
            if (shown && shown->impl_->presented > 0) startupShownBy = nullptr;
        });
    }
    if (w.presented == 0) startupShownBy = this;
    return true;
}

void GameWindow::close() {
    Impl& w = *impl_;
    if (startupShownBy == this) startupShownBy = nullptr;
    Screen::attach(nullptr);
    w.scene.reset();
    w.renderer.reset();  // its GL objects need the context, which goes with the window
    w.window.close();
}

void GameWindow::Impl::broadcastFocus(bool focused) {
    // Collected first: a handler may switch objects on or off while the message goes round.
    std::vector<Ref<GameObject>> targets;
    World::forEachObject([&](GameObject& o) {
        if (o.activeInHierarchy()) targets.emplace_back(&o);
    });
    for (auto& o : targets)
        if (o) o->sendMessage("OnApplicationFocus", Value(focused));
    if (focused) Mixer::main().resumeAll();
    else Mixer::main().pauseAll();
}

void GameWindow::Impl::stepOnce(double dt) {
    if (beforeStep) beforeStep();
    Input& input = Input::main();
    input.poll();
    // An open console reads this frame's keys before the game's frame begins, and the game then
    // gets a frame without them: each key that went down for the console is let go again.
    bool consoleOpen = !scripted && console.isOpen();
    InputState consoleInput;
    if (consoleOpen) {
        input.nextFrame();
        consoleInput = input.state();
        console.update(consoleInput);
        forEachKeyName([&](const std::string& k) {
            if (consoleInput.keyDown(k)) input.setKey(k, false);
        });
        if (!console.isOpen()) input.setTextInput(false);
    }
    CameraView view;
    if (SceneRenderer::mainView(view)) Engine::setListener(view.position, view.rotation);
    Engine::frame(dt);
    if (consoleOpen) {
        InputState pointersOnly = consoleInput;
        pointersOnly.keyBits = {};
        pointersOnly.text.clear();
        pointersOnly.leftStick = pointersOnly.rightStick = {};
        afterStep(consoleInput, pointersOnly, true);
    } else {
        afterStep(input.state(), input.state(), false);
    }
}

void GameWindow::Impl::afterStep(const InputState& frameInput, const InputState& uiInput, bool consoleHadKeys) {
    if (frameInput.keyDown("f3")) showStats = !showStats;
    if (frameInput.keyDown("f12")) screenshotWanted = true;
    if (frameInput.keyDown("f11") || (frameInput.keyDown("return") && frameInput.key("alt")))
        window.setFullscreen(!window.fullscreen());
    quitAsked = frameInput.quitRequested;
    if (scripted) return;

    if (frameInput.focusLost) broadcastFocus(false);
    if (frameInput.focusGained) broadcastFocus(true);

    if (!consoleHadKeys) {
        console.update(frameInput);
        if (console.isOpen()) {
            // The console takes the keyboard from here on: keys the game holds are let go.
            Input::main().setTextInput(true);
            forEachKeyName([&](const std::string& k) {
                if (frameInput.key(k)) Input::main().setKey(k, false);
            });
            ui.release();
        }
    }

    if (Scenes::activeName() != sceneName) {
        sceneName = Scenes::activeName();
        ui.release();
    }
    ui.update(uiInput, window.width(), window.height(), window.drawableWidth(), window.drawableHeight());
}

void GameWindow::Impl::runNestedFrame(double dt) {
    // Frames the in-game console runs (`frames 60`): drawn, but the window's input waits.
    CameraView view;
    if (SceneRenderer::mainView(view)) Engine::setListener(view.position, view.rotation);
    Engine::frame(dt);
    renderer->beginFrame(window.drawableWidth(), window.drawableHeight());
    scene->drawWorld();
    scene->drawCanvases();
    drawConsole();
    renderer->endFrame();
    window.swap();
}

void GameWindow::step(double dt) { impl_->stepOnce(dt); }

void GameWindow::setBeforeStep(std::function<void()> hook) { impl_->beforeStep = std::move(hook); }

void GameWindow::draw() {
    Impl& w = *impl_;
    if (!w.renderer) return;
    w.renderer->beginFrame(w.window.drawableWidth(), w.window.drawableHeight());
    if (!w.failure.empty()) {
        w.drawFailure();
        w.renderer->endFrame();
        return;
    }
    w.scene->drawWorld();
    w.scene->drawCanvases();
    w.drawSavingNotice();
    if (w.console.isOpen()) w.drawConsole();
    if (w.showStats) w.drawStats();
    w.renderer->endFrame();
}

bool GameWindow::showFailure(const std::string& message, long frames) {
    Impl& w = *impl_;
    if (!w.renderer) return false;
    w.failure = message;
    Input& input = Input::main();
    const auto step = std::chrono::duration<double>(1.0 / w.window.refreshRate());
    for (long presented = 0; frames < 0 || presented < frames; ++presented) {
        input.poll();
        input.nextFrame();
        const InputState& in = input.state();
        bool pressed = in.quitRequested || Application::stopSignal();
        for (uint8_t bits : in.keyBits) pressed = pressed || (bits & 2);
        for (const Pointer& p : in.pointers) pressed = pressed || p.down;
        if (pressed) return true;
        draw();
        present();
        if (!w.window.vsync()) std::this_thread::sleep_for(step);
    }
    return false;
}

void GameWindow::present() {
    Impl& w = *impl_;
    if (!w.renderer) return;
    if (w.screenshotWanted) {
        w.screenshotWanted = false;
        std::filesystem::path file = screenshotPath();
        std::string error;
        if (savePng(w.renderer->readPixels(), file, error)) mb::log("screenshot: " + file.string());
        else mb::log("screenshot: " + error);
    }
    w.window.swap();
    ++w.presented;
    w.stats = w.renderer->stats();
    Clock::time_point now = Clock::now();
    w.frameMs = std::chrono::duration<double, std::milli>(now - w.lastPresent).count();
    w.lastPresent = now;
    w.presents.push_back(now);
    while (w.presents.size() > 2 && now - w.presents.front() > std::chrono::milliseconds(500)) w.presents.pop_front();
}

Bitmap GameWindow::capture() {
    if (!impl_->window.isOpen() || !impl_->renderer) return {};
    draw();
    return impl_->renderer->readPixels();
}

bool GameWindow::screenshot(const std::filesystem::path& file, std::string& error) {
    if (!impl_->window.isOpen() || !impl_->renderer) {
        error = "no window is open";
        return false;
    }
    return savePng(capture(), file, error);
}

void GameWindow::Impl::drawConsole() {
    const CanvasFit& c = renderer->canvas();
    const float size = 26, line = size * 1.3f, margin = 16;
    float height = c.size.y * 0.45f;
    Rect panel{0, c.size.y - height, c.size.x, height};
    renderer->drawRect(panel, Color{0.03f, 0.04f, 0.06f, 0.82f});
    renderer->drawRect({0, panel.y, c.size.x, 2}, Color{1.0f, 0.83f, 0.3f, 0.9f});
    float y = panel.y + margin;
    renderer->drawText({margin, y, c.size.x - 2 * margin, line}, "> " + console.inputLine() + "_", size,
                      Color{1.0f, 0.83f, 0.3f, 1}, TextAlign::LowerLeft, FontStyle::Normal, false);
    const auto& lines = console.lines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        y += line;
        if (y + line > c.size.y - margin) break;
        Color color{0.9f, 0.92f, 0.95f, 1};
        if (it->rfind("FAIL", 0) == 0 || it->rfind("ERROR", 0) == 0) color = Color{1.0f, 0.45f, 0.4f, 1};
        else if (it->rfind("> ", 0) == 0) color = Color{0.6f, 0.65f, 0.7f, 1};
        renderer->drawText({margin, y, c.size.x - 2 * margin, line}, *it, size, color, TextAlign::LowerLeft,
                          FontStyle::Normal, false);
    }
}

void GameWindow::Impl::drawFailure() {
    // Canvas units, y up: the title, the reason wrapped to the width, and what to do, as one
    // block in the middle of the screen.
    const CanvasFit& c = renderer->canvas();
    renderer->drawRect({0, 0, c.size.x, c.size.y}, Color{0.05f, 0.06f, 0.09f, 1});
    const float margin = c.size.x * 0.08f, width = c.size.x - 2 * margin;
    const float title = 64, size = 40, hint = 34;
    Vec2 text = renderer->measureText(failure, size, FontStyle::Normal, width);
    float block = title * 2 + text.y + hint * 3;
    float top = std::min(c.size.y - margin, (c.size.y + block) / 2);
    renderer->drawText({margin, top - title * 1.4f, width, title * 1.4f}, "The game cannot start", title,
                       Color{1.0f, 0.45f, 0.4f, 1}, TextAlign::UpperLeft, FontStyle::Bold, false);
    top -= title * 2;
    renderer->drawText({margin, top - text.y - size, width, text.y + size}, failure, size,
                       Color{0.92f, 0.93f, 0.96f, 1}, TextAlign::UpperLeft, FontStyle::Normal, true);
    top -= text.y + hint * 2;
    renderer->drawText({margin, top - hint * 1.4f, width, hint * 1.4f}, "Press any key or click to close.", hint,
                       Color{0.6f, 0.65f, 0.7f, 1}, TextAlign::UpperLeft, FontStyle::Normal, false);
}

void GameWindow::Impl::drawSavingNotice() {
    // Put up again whenever saving starts failing anew; never in the way for long.
    Clock::time_point now = Clock::now();
    if (int failures = Prefs::saveFailures(); failures != savingFailures) {
        savingFailures = failures;
        savingNoticeUntil = now + kSavingNoticeShown;
    }
    std::string notice = Prefs::savingNotice();
    if (notice.empty() || now >= savingNoticeUntil) return;
    // A bar at the top of the screen (canvas units, y up).
    const CanvasFit& c = renderer->canvas();
    const float size = 36;
    Vec2 extent = renderer->measureText(notice, size);
    Rect box{(c.size.x - extent.x) / 2 - 28, c.size.y - 24 - size * 1.8f, extent.x + 56, size * 1.8f};
    renderer->drawRect(box, Color{0.1f, 0.05f, 0.03f, 0.85f});
    renderer->drawRect({box.x, box.y, box.width, 4}, Color{1.0f, 0.6f, 0.2f, 1});
    renderer->drawText(box, notice, size, Color{1.0f, 0.85f, 0.6f, 1}, TextAlign::MiddleCenter, FontStyle::Normal,
                       false);
}

void GameWindow::Impl::drawStats() {
    const CanvasFit& c = renderer->canvas();
    char text[128];
    std::snprintf(text, sizeof text, "%.0f fps  %.1f ms  %d draw calls  %d meshes", fps(), frameMs, stats.drawCalls,
                  stats.meshesDrawn);
    const float size = 28;
    Vec2 extent = renderer->measureText(text, size);
    Rect box{12, c.size.y - size * 1.6f - 12, extent.x + 24, size * 1.6f};
    renderer->drawRect(box, Color{0, 0, 0, 0.6f});
    renderer->drawText({box.x + 12, box.y, extent.x + 4, box.height}, text, size, Color{0.6f, 1.0f, 0.6f, 1},
                      TextAlign::MiddleLeft, FontStyle::Normal, false);
}

void GameWindow::Impl::catchUp() {
    Clock::time_point now = Clock::now();
    behind += std::chrono::duration<double>(now - lastFrame).count();
    lastFrame = now;
}

bool GameWindow::runFrame(const std::function<bool()>& stopWhen) {
    Impl& w = *impl_;
    w.scripted = false;
    const double step = 1.0 / w.window.refreshRate();
    if (!w.pacing) {
        w.pacing = true;
        w.behind = step;  // the first frame steps at once
        w.lastFrame = Clock::now();
    }
    w.catchUp();
    int steps = std::clamp(int(w.behind / step), 1, kMaxStepsPerFrame);
    for (int i = 0; i < steps; ++i) {
        w.stepOnce(step);
        if (w.quitAsked || Application::quitRequested() || Application::stopSignal() || (stopWhen && stopWhen())) {
            w.pacing = false;
            return false;
        }
    }
    w.behind = std::max(0.0, w.behind - steps * step);
    if (w.behind > step) w.behind = 0;  // further behind than the steps allow: let it go
    draw();
    present();
    return true;
}

void GameWindow::run(long frames, const std::function<bool()>& stopWhen) {
    Impl& w = *impl_;
    w.pacing = false;
    for (long presented = 0; frames < 0 || presented < frames; ++presented) {
        // With vsync the swap paces the loop; without it (Xvfb) the loop waits for the step.
        const double step = 1.0 / w.window.refreshRate();
        if (w.pacing) w.catchUp();
        while (w.pacing && !w.window.vsync() && w.behind < step) {
            std::this_thread::sleep_for(std::chrono::duration<double>(step - w.behind));
            w.catchUp();
        }
        if (!runFrame(stopWhen)) break;
    }
    w.pacing = false;
}

int GameWindow::runScript(const std::string& file, double dt) {
    Impl& w = *impl_;
    w.scripted = true;
    ScriptRun run{file, dt};
    bool closed = false;
    run.frame = [this, &w, &closed](double frameDt) {
        if (closed) return;
        w.stepOnce(frameDt);
        // The person watching closed the window: the script cannot go on without it. It stops
        // after this line, and the program ends in order.
        if (w.quitAsked) {
            closed = true;
            return;
        }
        draw();
        present();
    };
    run.stopped = [&closed] { return closed ? std::string("the window was closed") : std::string(); };
    run.screenshot = [this](const std::string& path, std::string& error) { return screenshot(path, error); };
    int status = mb::runScript(run);
    w.scripted = false;
    return status;
}

}  // namespace mb
