// morphbot: the program. Parses the command line, starts the engine and runs the game's frames,
// headless or in a window, or runs a playtest script.
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/app/crash_report.h"
#include "platform/app/window_loop.h"
#include "platform/audio/mixer.h"
#include "autoplay/autoplayer.h"
#include "platform/autoplay/play_session.h"
#include "platform/base/log.h"
#include "platform/console/script_runner.h"
#include "platform/core/application.h"
#include "platform/core/exception_place.h"
#include "platform/core/paths.h"
#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "platform/reflect/type.h"
#include "platform/render/window.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/user_settings.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/page_loop.h"
#endif

namespace {

mb::EngineOptions windowed() {
    mb::EngineOptions e;
    e.headless = false;  // a window unless --headless
    return e;
}

struct Options {
    mb::EngineOptions engine = windowed();
    mb::WindowSettings window;
    std::string script;
    double dt = 0.016666667;
    long frames = -1;  // stop after this many frames (-1: until the game quits)
    int level = -1;  // the level's index (the HUD shows one more)
    std::string scene;  // a scene of the build list to open instead of the start-up screen
    double volume = 1;
    bool help = false;
    bool version = false;
    std::string record;     // writes the session's input here
    std::string replay;     // plays this recording back instead of taking input
    bool autoplay = false;  // the bot plays
    int levels = 0;         // levels the bot plays (0: one headless, on and on in a window)
    std::string crashTest;  // hidden: crash on purpose, to see the crash report
    mb::LogLevel logLevel = mb::LogLevel::Info;
    // Given on the command line, so the remembered settings do not override them.
    bool windowGiven = false, fullscreenGiven = false, volumeGiven = false;
};

constexpr int kLevels = 20;

void usage() {
    std::printf(
        "morphbot %s\n"
        "usage: morphbot [--headless] [--script FILE|-] [--data-dir DIR] [--content DIR]\n"
        "                [--dt SECONDS] [--seed N] [--frames N] [--level N] [--scene NAME]\n"
        "                [--window WxH] [--fullscreen] [--volume V] [--verbose] [--version]\n"
        "                [--record FILE] [--replay FILE] [--autoplay [--levels N]]\n"
        "                [--log-level LEVEL]\n"
        "  --headless       run without a window or audio device\n"
        "  --script FILE    run a playtest script (- reads standard input); with a window\n"
        "                   every frame is drawn and `screenshot FILE` writes it\n"
        "  --window WxH     the window's size (default 1280x720)\n"
        "  --fullscreen     fill the screen\n"
        "  --volume V       master volume, 0 to 1 (default 1)\n"
        "  --data-dir DIR   where the settings store, event log and log file live\n"
        "  --content DIR    where scenes, templates and sounds are (default: beside the program)\n"
        "  --dt SECONDS     frame step of a headless or scripted run (default 0.016666667)\n"
        "  --seed N         seed of every random source (default 1)\n"
        "  --frames N       stop after N frames (in a window: N presented frames)\n"
        "  --level N        open level N (1 to 20, as the level shows it) directly\n"
        "  --scene NAME     open that scene of the build list (content/build.json) directly\n"
        "                   (a script opens its scenes with load)\n"
        "  --record FILE    write the session's input, frame by frame, into FILE, with the\n"
        "                   state's checksum every 600 frames and at the end\n"
        "  --replay FILE    play a recording back (in a window of the recording's size, or\n"
        "                   --headless) and check that it reaches the same state; it runs in\n"
        "                   DATA/replay (or --data-dir), whose settings store it sets to the\n"
        "                   recording's\n"
        "  --autoplay       the bot plays through the on-screen controls: from the main\n"
        "                   menu (or --level N) on through each success dialog's Next and\n"
        "                   the menus, a line per level on how it went; exit 1 when it lost\n"
        "  --levels N       the levels it plays before it ends (default: one headless, on\n"
        "                   and on in a window, trying a lost level again)\n"
        "  --verbose        let the sound libraries print their own messages, and the\n"
        "                   analytics lines reach standard error as well as the log\n"
        "  --log-level L    error, warning, info (the default) or debug: the least a line\n"
        "                   must be to reach the log (DATA/morphbot.log, with times)\n"
        "  --version        print the version and exit\n"
        "\n"
        "Quit: Exit in the main menu (from a level: pause, then Home), or close the window.\n"
        "Data (progress, settings, log, screenshots, crash reports): %s\n"
        "  (--data-dir DIR, else $XDG_DATA_HOME/morphbot, else ~/.local/share/morphbot)\n",
        MORPHBOT_VERSION, mb::Paths::defaultData().c_str());
}

// A whole number from `low` to `high`: "1e9", "12abc" or a negative seed are errors rather than
// silently truncated or wrapped.
template <class T>
bool readInteger(const char* text, T low, T high, T& out, std::string& error) {
    const char* end = text + std::strlen(text);
    T v{};
    auto [at, ec] = std::from_chars(text, end, v);
    // from_chars refuses a sign for unsigned types, yet "-3" is a number, only out of range.
    bool negative = text[0] == '-' && text[1] && std::strspn(text + 1, "0123456789") == std::strlen(text + 1);
    if (ec == std::errc::result_out_of_range || (ec == std::errc() && at == end && (v < low || v > high)) ||
        (std::is_unsigned_v<T> && negative)) {
        error = std::string(text) + " is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")";
        return false;
    }
    if (ec != std::errc() || at != end) {
        error = "'" + std::string(text) + "' is not a whole number";
        return false;
    }
    out = v;
    return true;
}

[[noreturn]] void crashOnPurpose(const std::string& kind) {
    mb::log("crash test: " + kind);
    if (kind == "segv") {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    } else if (kind == "fpe") {
        volatile int zero = 0;
        volatile int n = 7 / zero;  // (1 / x compiles to a comparison, which never traps)
        (void)n;
    } else if (kind == "exception") {
        throw std::runtime_error("crash test");
    }
    std::abort();
}

bool parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = a + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        auto number = [&](const char* what, double& out) {
            const char* v = value(what);
            if (!v) return false;
            char* end = nullptr;
            out = std::strtod(v, &end);
            if (!*v || *end) {
                error = a + ": '" + v + "' is not a number";
                return false;
            }
            return true;
        };
        auto integer = [&](auto& out, auto low, auto high) {
            const char* v = value("a whole number");
            if (!v) return false;
            if (!readInteger(v, low, high, out, error)) return error = a + ": " + error, false;
            return true;
        };
        if (a == "--headless") {
            o.engine.headless = true;
        } else if (a == "--script") {
            const char* v = value("a file (or -)");
            if (!v) return false;
            o.script = v;
        } else if (a == "--data-dir") {
            const char* v = value("a folder");
            if (!v) return false;
            o.engine.data = v;
        } else if (a == "--content") {
            const char* v = value("a folder");
            if (!v) return false;
            o.engine.content = v;
        } else if (a == "--dt") {
            if (!number("seconds", o.dt)) return false;
            if (o.dt <= 0) return error = "--dt must be more than 0", false;
        } else if (a == "--seed") {
            if (!integer(o.engine.seed, uint64_t(0), UINT64_MAX)) return false;
        } else if (a == "--frames") {
            if (!integer(o.frames, 0L, LONG_MAX)) return false;
        } else if (a == "--level") {
            int shown = 0;
            if (!integer(shown, 1, kLevels)) return false;
            o.level = shown - 1;
        } else if (a == "--scene") {
            const char* v = value("a scene name");
            if (!v) return false;
            o.scene = v;
        } else if (a == "--window") {
            const char* v = value("a size such as 1280x720");
            if (!v) return false;
            if (!mb::parseWindowSize(v, o.window.width, o.window.height))
                return error = std::string("--window: '") + v + "' is not a size such as 1280x720", false;
            o.windowGiven = true;
        } else if (a == "--fullscreen") {
            o.window.fullscreen = true;
            o.fullscreenGiven = true;
        } else if (a == "--volume") {
            o.volumeGiven = true;
            if (!number("a volume from 0 to 1", o.volume)) return false;
            if (o.volume < 0 || o.volume > 1) return error = "--volume takes a number from 0 to 1", false;
        } else if (a == "--record" || a == "--replay") {
            const char* v = value("a file");
            if (!v) return false;
            (a == "--record" ? o.record : o.replay) = v;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--levels") {
            if (!integer(o.levels, 1, 1000)) return false;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--crash-test") {
            const char* v = value("segv, fpe, abort or exception");
            if (!v) return false;
            o.crashTest = v;
            if (o.crashTest != "segv" && o.crashTest != "fpe" && o.crashTest != "abort" && o.crashTest != "exception")
                return error = "--crash-test takes segv, fpe, abort or exception", false;
        } else if (a == "--verbose") {
            o.engine.verbose = true;
        } else if (a == "--log-level") {
            const char* v = value("error, warning, info or debug");
            if (!v) return false;
            auto level = mb::Log::levelNamed(v);
            if (!level)
                return error = std::string("--log-level takes error, warning, info or debug, not '") + v + "'", false;
            o.logLevel = *level;
        } else {
            error = "unknown option " + a + " (see --help)";
            return false;
        }
    }
    return true;
}

// The level scene opens on the level in GlobalScripts.CurrLevelIndex. The game's class is
// reached through the registry: the program knows the engine, not the game's headers.
bool chooseLevel(int level, std::string& error) {
    const mb::ClassInfo* globals = mb::Registry::find("GlobalScripts");
    const mb::FieldInfo* index = globals ? globals->staticField("CurrLevelIndex") : nullptr;
    if (!index || !index->set) return error = "--level: the game has no GlobalScripts.CurrLevelIndex", false;
    if (!index->set(nullptr, mb::Value(int64_t(level)), error)) return error = "--level: " + error, false;
    return true;
}

// The window and the volume as the player left them, under what the command line says.
void applyRemembered(const mb::UserSettings& user, Options& o) {
    if (!o.windowGiven) o.window.width = user.width, o.window.height = user.height;
    o.window.x = user.x, o.window.y = user.y;
    if (!o.fullscreenGiven) o.window.fullscreen = user.fullscreen;
    if (!o.volumeGiven) o.volume = user.volume;
}

void remember(const mb::GameWindow& window, mb::UserSettings& user, const std::filesystem::path& file) {
    mb::WindowSettings left = window.placement();
    user.width = left.width, user.height = left.height;
    user.x = left.x, user.y = left.y;
    user.fullscreen = left.fullscreen;
    user.volume = mb::Mixer::main().masterVolume();
    std::string error;
    if (!user.save(file, error)) mb::log("user settings: " + error);
}

// Why the game cannot start, on standard error (unless the log already put it there) and, in a
// window, on the screen until a key, click or close: a player who started the game from a
// menu sees no terminal. Gives status 2.
int cannotStart(mb::GameWindow& window, const std::string& message, long frames, bool printed = false) {
    if (!printed) std::fprintf(stderr, "morphbot: %s\n", message.c_str());
    window.showFailure(message, frames);
    return 2;
}

// The start-up scene could not move on (its main menu is broken): nothing else would show.
bool startupStuck() { return mb::Scenes::failedLoads() > 0 && mb::Scenes::activeIndex() <= 0; }

// A run stopped by a signal ends as the shell expects of one: 128 + the signal.
int stopStatus(int status) {
    int signal = mb::Application::stopSignal();
    return signal ? 128 + signal : status;
}

// An exception out of the game's loop (those of a script stop at the console): where it left
// and what it said go to the log, the crash report is written, and the game ends in order.
// Status 70, sysexits' internal software error.
int stoppedByException(const std::exception_ptr& e) {
    mb::log(mb::LogLevel::Error, "the game stopped with " + mb::ExceptionPlace::describe(e));
    mb::CrashReport::write(e);
    try {
        mb::Engine::shutdown();
    } catch (...) {
        std::fprintf(stderr, "morphbot: the teardown stopped with %s\n",
                     mb::ExceptionPlace::describe(std::current_exception()).c_str());
    }
    return 70;
}

int run(int argc, char** argv, mb::GameWindow& window) {
    Options o;
    // Advice in messages names the command the user typed (./play passes its own name).
    if (argc > 0 && argv[0] && *argv[0]) o.window.command = argv[0];
    std::string error;
    if (!parse(argc, argv, o, error)) {
        std::fprintf(stderr, "morphbot: %s\n", error.c_str());
        return 2;
    }
    if (o.help) {
        usage();
        return 0;
    }
    if (o.version) {
        std::printf("morphbot %s\n", MORPHBOT_VERSION);
        return 0;
    }
    mb::Log::setLevel(o.logLevel);
    mb::Log::setVerbose(o.engine.verbose);
    // A replay starts as its recording did: seed, level or scene, settings store.
    std::optional<mb::Journal> journal;
    if (!o.replay.empty()) {
        if (!o.record.empty() || !o.script.empty()) {
            std::fprintf(stderr, "morphbot: --replay goes with neither --record nor --script\n");
            return 2;
        }
        journal = mb::Journal::read(o.replay, error);
        if (!journal) {
            std::fprintf(stderr, "morphbot: replay: %s\n", error.c_str());
            return 2;
        }
        if (std::string why = mb::PlaySession::versionProblem(*journal, o.replay); !why.empty()) {
            std::fprintf(stderr, "morphbot: %s\n", why.c_str());
            return 2;
        }
        // In a window: as large as the screen the recording's touches were made on.
        o.window.width = journal->start.uiWidth, o.window.height = journal->start.uiHeight;
        o.window.fullscreen = false;
        o.windowGiven = o.fullscreenGiven = true;
        o.engine.seed = journal->start.seed;
        const std::string& start = journal->start.start;
        if (start.rfind("scene ", 0) == 0)
            o.scene = start.substr(6);
        else if (start.rfind("level ", 0) == 0 && !readInteger(start.c_str() + 6, 1, kLevels, o.level, error)) {
            std::fprintf(stderr, "morphbot: replay: %s: start %s: %s\n", o.replay.c_str(), start.c_str(),
                         error.c_str());
            return 2;
        } else if (o.level > 0) {
            --o.level;
        }
        if (o.engine.data.empty()) o.engine.data = mb::Paths::defaultData() / "replay";
    }
    if (o.autoplay && (!o.script.empty() || !o.replay.empty() || !o.scene.empty())) {
        std::fprintf(stderr, "morphbot: --autoplay goes with neither --script, --replay nor --scene\n");
        return 2;
    }
    if (o.levels > 0 && !o.autoplay) {
        std::fprintf(stderr, "morphbot: --levels goes with --autoplay\n");
        return 2;
    }
    if (!o.record.empty() && !o.script.empty()) {
        std::fprintf(stderr, "morphbot: --record does not go with --script (a script's input is the script)\n");
        return 2;
    }
    // Remembered for windowed runs; scripted ones read them but leave them as they were.
    mb::UserSettings user;
    std::string userError;
    const std::filesystem::path userFile =
        mb::UserSettings::file(o.engine.data.empty() ? mb::Paths::defaultData() : o.engine.data);
    if (!o.engine.headless) {
        if (!mb::UserSettings::load(userFile, user, userError))
            userError = "user settings: " + userError + "; the window and the volume start from the defaults";
        applyRemembered(user, o);
    }
    // The window first: without a display there is nothing to start.
    if (!o.engine.headless && !window.open(o.window, error)) {
        std::fprintf(stderr, "morphbot: %s\n", error.c_str());
        return 2;
    }
    if (!mb::Engine::start(o.engine, error)) return cannotStart(window, error, o.frames);
    if (!userError.empty()) mb::log(userError);
    mb::CrashReport::install(mb::Paths::data(), MORPHBOT_VERSION);
    if (!o.crashTest.empty()) crashOnPurpose(o.crashTest);
    mb::Mixer::main().setMasterVolume(float(o.volume));
    if (o.level >= 0 && !chooseLevel(o.level, error)) {
        cannotStart(window, error, o.frames);
        mb::Engine::shutdown();
        return 2;
    }

    if (!o.scene.empty() && mb::Scenes::indexOf(o.scene) < 0) {
        std::string names;
        for (const std::string& n : mb::Scenes::buildList()) names += (names.empty() ? "" : ", ") + n;
        cannotStart(window, "--scene: '" + o.scene + "' is not in the build list (content/build.json): " + names,
                    o.frames);
        mb::Engine::shutdown();
        return 2;
    }

    if (!o.script.empty()) {
        int status = o.engine.headless ? mb::runScript(mb::ScriptRun{o.script, o.dt}) : window.runScript(o.script, o.dt);
        mb::Engine::shutdown();
        return stopStatus(status);
    }

    if (journal) mb::PlaySession::restorePrefs(*journal);
    if (!o.record.empty()) {
        std::string start = !o.scene.empty() ? "scene " + o.scene
                            : o.level >= 0   ? "level " + std::to_string(o.level + 1)
                                             : std::string("boot");
        int w = 1280, h = 720, dw = 1280, dh = 720;
        if (!o.engine.headless) {
            w = window.window().width(), h = window.window().height();
            dw = window.window().drawableWidth(), dh = window.window().drawableHeight();
        }
        if (!mb::PlaySession::record(o.record, mb::PlaySession::startOfNow(o.engine.seed, start, w, h, dw, dh),
                                     error)) {
            std::fprintf(stderr, "morphbot: --record: %s\n", error.c_str());
            mb::Engine::shutdown();
            return 2;
        }
    }
    // The game boots at build position 0, the start-up scene; --scene opens the scene named,
    // --level the level scene on that level.
    bool loaded = !o.scene.empty() ? mb::Scenes::load(o.scene)
                  : o.level >= 0   ? mb::Scenes::load("Wix03GamePlay")
                                   : mb::Scenes::load(0);
    if (!loaded) {
        cannotStart(window, mb::Scenes::lastLoadError(), o.frames, true);
        mb::Engine::shutdown();
        return 2;
    }
    int status = 0;
    // The bot plays on the screen the game is shown on (headless: the size a replay uses too).
    std::unique_ptr<mb::Autoplayer> bot;
    if (o.autoplay) {
        if (o.engine.headless)
            bot = std::make_unique<mb::Autoplayer>(1280, 720, 1280, 720);
        else
            bot = std::make_unique<mb::Autoplayer>(window.window().width(), window.window().height(),
                                                   window.window().drawableWidth(), window.window().drawableHeight());
        bot->setLevelsToPlay(o.levels > 0 ? o.levels : o.engine.headless ? 1 : -1);
        bot->setFirstLevel(o.level >= 0 ? o.level + 1 : 1);
        if (!o.engine.headless)
            window.setBeforeStep([&] {
                bot->beforeFrame();
                if (bot->done()) mb::Application::quit();
            });
    }
    if (journal) {
        if (o.engine.headless) {
            status = mb::PlaySession::replay(*journal);
        } else {
            if (window.window().width() != journal->start.uiWidth ||
                window.window().height() != journal->start.uiHeight)
                std::printf("replay: the window is %dx%d, the recording's screen was %dx%d: touches land elsewhere\n",
                            window.window().width(), window.window().height(), journal->start.uiWidth,
                            journal->start.uiHeight);
            status = mb::PlaySession::replay(*journal, [&](double dt) {
                window.step(dt);
                window.draw();
                window.present();
            });
        }
    } else if (o.engine.headless) {
        mb::HeadlessPlay play;
        for (long frame = 0; o.frames < 0 || frame < o.frames; ++frame) {
            if (bot) {
                if (bot->done()) break;
                bot->beforeFrame();
            }
            play.step(o.dt);
            if (mb::Application::quitRequested() || mb::Application::stopSignal()) break;
            if (startupStuck()) break;
        }
    } else {
#ifdef __EMSCRIPTEN__
        mb::runInPage(window, startupStuck);  // the page runs the frames from here on
#endif
        window.run(o.frames, startupStuck);
        remember(window, user, userFile);
    }
    if (startupStuck()) {
        cannotStart(window, mb::Scenes::lastLoadError(), o.frames, true);
        status = 2;
    }
    if (bot) {
        bool allWon = !bot->results().empty();
        for (const mb::LevelResult& r : bot->results()) allWon = allWon && r.won;
        if (bot->results().empty()) std::printf("autoplay: no level finished\n");
        if (!allWon && status == 0) status = 1;
    }
    if (!mb::PlaySession::finishRecording(error)) {
        std::fprintf(stderr, "morphbot: --record: %s\n", error.c_str());
        status = 2;
    }
    mb::Engine::shutdown();
    return stopStatus(status);
}

}  // namespace

int main(int argc, char** argv) {
    // Made here, so that it is still open while an exception's teardown runs, as at a normal end.
    mb::GameWindow window;
    try {
        return run(argc, argv, window);
    } catch (...) {
        return stoppedByException(std::current_exception());
    }
}
