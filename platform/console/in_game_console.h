#pragma once
// The console inside a running game window: the backquote key opens and closes it; while it
// is open, typed text edits its line, return runs the line, up and down walk through the lines
// run before, backspace deletes, escape closes. The window draws `lines()` and `inputLine()`
// and keeps the keys it takes away from the game.
//
//   // each frame, before the game's own frame:
//   bool taken = console.keyPressed("backquote");    // for each key that went down
//   console.textTyped(textOfThisFrame);
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.h"

namespace mb {

struct InputState;

class InGameConsole {
public:
    bool isOpen() const { return open_; }
    void setOpen(bool open) { open_ = open; }

    // A key went down (names as the input layer gives them). True when the console took it:
    // the backquote always, every key while the console is open.
    bool keyPressed(std::string_view key);
    // Text typed this frame (UTF-8); ignored while closed. The backquote that opens the
    // console is not typed into it.
    void textTyped(std::string_view utf8);
    // Both of the above from one frame's input snapshot; true when the console took input.
    bool update(const InputState& input);

    // Runs a line as if typed and returned; its output goes to lines().
    void submit(const std::string& line);

    const std::string& inputLine() const { return input_; }
    // What the console has shown, oldest first: each line run ("> line"), its output, and
    // "FAIL ..." / "ERROR ..." replies. The oldest go once there are more than maxLines.
    const std::deque<std::string>& lines() const { return lines_; }
    static constexpr size_t maxLines = 200;

    Console& console() { return console_; }

private:
    void show(std::string line);

    Console console_;
    bool open_ = false;
    std::string input_;
    std::deque<std::string> lines_;
    std::vector<std::string> history_;
    size_t historyAt_ = 0;  // history_.size(): editing a new line
};

}  // namespace mb
