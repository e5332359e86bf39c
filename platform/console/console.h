#pragma once
// The console's command language: one line in, what it printed and how it went out. The
// playtest runner feeds it a script line by line; the in-game console feeds it what is typed.
//
//   Console console;
//   Console::Reply r = console.execute("expect Time.timeScale == 0");
//   // r.status: Ok, Failed (a check did not hold: r.message is "<command>: got <value>")
//   //           or Error (the line itself is wrong: r.message says what and where)
//
// It keeps what a session needs between lines: `let` variables, the count of checks passed
// and failed, keys held down. What the game asked of the world outside it (sounds, links,
// events) it reads from the journal (core/journal.h).
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/value_path.h"

namespace mb {

class Console {
public:
    struct Reply {
        enum class Status { Ok, Failed, Error };
        Status status = Status::Ok;
        std::vector<std::string> output;  // what print and echo wrote
        std::string message;              // Failed: "<command as written>: got <value>"; Error: what is wrong
    };

    Console();

    Reply execute(std::string_view line);

    int passed() const { return passed_; }
    int failed() const { return failed_; }

    // The frame step of `frames`, `wait` and `load` (seconds of unscaled time per frame).
    void setFrameStep(double dt) { dt_ = dt; }
    // How one game frame is run; by default Engine::frame(dt). A window also draws it.
    void setFrameRunner(std::function<void(double dt)> run) { runFrame_ = std::move(run); }
    // Saves the current frame as PNG; without one (headless) there is no frame to save.
    void setScreenshot(std::function<bool(const std::string& file, std::string& error)> take) {
        screenshot_ = std::move(take);
    }

    // Whether the run must stop (a closed window): `frames`, `wait` and `load` then end early.
    // A signal (Application::stopSignal) ends them too.
    void setStopped(std::function<bool()> stopped) { stopped_ = std::move(stopped); }

    const Variables& variables() const { return variables_; }

private:
    struct Line;
    struct Command;
    static const std::vector<Command>& commands();
    void run(Line& l);
    bool expect(Line& l);
    bool expectRecorded(Line& l);
    bool load(Line& l);
    bool runFrames(Line& l, bool seconds);
    bool set(Line& l);
    bool let(Line& l);
    bool call(Line& l);
    bool click(Line& l);
    bool key(Line& l);
    bool stick(Line& l);
    bool prefs(Line& l);
    bool clear(Line& l);
    bool analytics(Line& l);
    bool platform(Line& l);
    bool print(Line& l);
    bool screenshot(Line& l);
    bool help(Line& l);
    bool echo(Line& l);

    // Values: a literal, a path, $NAME, or A + B / A - B.
    bool value(Line& l, size_t& i, Value& out, std::string* whyNone = nullptr, bool quotedIsPath = false);
    bool operand(Line& l, size_t& i, Value& out, std::string* whyNone, bool quotedIsPath);
    bool pathOf(Line& l, const std::string& text, const ValuePath*& out);
    void frames(long count);

    Variables variables_;
    std::map<std::string, ValuePath, std::less<>> parsed_;  // paths already parsed, by their text
    int passed_ = 0, failed_ = 0;
    double dt_ = 0.016666667;
    std::function<void(double)> runFrame_;
    std::function<bool(const std::string&, std::string&)> screenshot_;
    std::function<bool()> stopped_;
};

}  // namespace mb
