#pragma once
// The game in a window: the windowed main loop around Engine::frame.
//
//   GameWindow window;
//   if (!window.open({1280, 720, false}, error)) ...   // before Engine::start
//   Engine::start(...); Scenes::load(0);               // presents the start-up screen at once
//   window.run();                                      // until the game or the window quits
//
// Each presented frame runs the simulation in fixed steps of 1/refresh seconds (the display's
// rate): one step a frame while the machine keeps up, a few to catch up when a frame took
// longer, and without vsync the loop waits for the next step's time. Around every step:
// SDL's events into the engine's input, the main camera as the listener, Engine::frame, then
// the window's own handling of that frame's input:
// - pointers and the keyboard/gamepad stand-ins on the user interface (view/ui_input.h);
// - the window losing focus: the message "OnApplicationFocus" with false to every active
//   object of the scene, and all sound pauses; focus back: "OnApplicationFocus" with true and
//   sound resumes (whether the level pauses and stays paused is the game's own decision);
// - backquote opens and closes the in-game console, drawn over the game; while it is open it
//   takes the keyboard and the game sees no keys;
// - F3 shows frames per second, frame time and draw calls; F12 writes a screenshot into the
//   data folder (morphbot-YYYYMMDD-HHMMSS.png); F11 and Alt+Return switch fullscreen on and off;
// - when saving the settings starts failing, Prefs::savingNotice() ("Progress can't be saved:
//   no space left") across the top for a few seconds, and again at each new failure.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace mb {

// Declared only: who runs the window needs none of their headers.
class Window;
class Renderer;
class InGameConsole;
struct FrameStats;
struct Bitmap;

struct WindowSettings {
    int width = 1280, height = 720;
    bool fullscreen = false;
    std::string command = "morphbot";  // how the user started the game, for the advice in errors
    std::optional<int> x = std::nullopt, y = std::nullopt;  // where on the desktop; none: centred
};

class GameWindow {
public:
    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Opens the window and its renderer. On failure false, with `error` saying why and how to
    // run without a window ("no display found (...). Run headless with: ...").
    bool open(const WindowSettings& settings, std::string& error);
    void close();

    // The game until it asks to quit, the window is closed or a signal stops it (or for that
    // many presented frames, when `frames` is 0 or more, or until `stopWhen` says so after a step).
    void run(long frames = -1, const std::function<bool()>& stopWhen = {});
    // One presented frame of run(): the steps the time since the last frame asks for, then the
    // drawing. False, with nothing drawn, once the game asks to quit, the window is closed, a
    // signal came or `stopWhen` says so. run() waits between frames where there is no vsync;
    // a caller that paces the frames itself (the browser's main loop) calls this alone.
    bool runFrame(const std::function<bool()>& stopWhen = {});
    // Why the game cannot start, on a screen of its own instead of the game, until a key, a
    // click or the window's close (or `frames` presented frames, when 0 or more). A player who
    // started the game from a menu never sees standard error. True when the player dismissed it.
    bool showFailure(const std::string& message, long frames = -1);
    // A playtest script while every frame is drawn; `screenshot FILE` writes the frame. The
    // script's own input only: the window's pointers, focus and console stay out, so a run
    // matches the same script headless. Gives the script's exit status.
    int runScript(const std::string& file, double dt);

    // Called before every step's input is read (the bot queues its touches here).
    void setBeforeStep(std::function<void()> hook);

    // One step by hand (tests, benchmarks): input, Engine::frame(dt), the window's handling.
    void step(double dt);
    // Draws the scene and the overlays into the back buffer; present() shows it.
    void draw();
    void present();
    // Draws the current state and reads it back (rows from the top), without presenting it.
    Bitmap capture();
    // The same written as PNG (the folder is made when missing).
    bool screenshot(const std::filesystem::path& file, std::string& error);

    // The window's size and place when not fullscreen, and whether it is now: what the player
    // left it as, to open it so next time.
    WindowSettings placement() const;

    Window& window();
    Renderer& renderer();
    InGameConsole& console();
    // The last presented frame's figures.
    const FrameStats& frameStats() const;
    // Frames presented since the window opened (the start-up screen's early one included).
    long presentedFrames() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// "no display found (REASON). Run headless with: COMMAND --headless [--script FILE], or give it a
// virtual display: xvfb-run -a COMMAND"
std::string noDisplayMessage(const std::string& reason, const std::string& command);

}  // namespace mb
