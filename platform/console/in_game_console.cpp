/*
 * Edits an input line, passes finished lines to the owned Console and keeps a bounded log of what
 * came back. update feeds one frame's snapshot through keyPressed first and textTyped after it, so
 * the keys of a frame take effect before its text. submit and the up and down keys share the
 * history and its cursor historyAt_, which may equal the history's size but never exceeds it.
 */
#include "platform/console/in_game_console.h"

#include "platform/input/input_state.h"

namespace mb {

bool InGameConsole::keyPressed(std::string_view key) {
    if (key == "backquote") {
        open_ = !open_;
        return true;
    }
    if (!open_) return false;
    if (key == "escape") {
        open_ = false;
    } else if (key == "return") {
        // A moved-from string has unspecified content, so the clear is what guarantees an empty
        // input line.
        std::string line = std::move(input_);
        input_.clear();
        submit(line);
    } else if (key == "backspace") {
        // Remove one whole UTF-8 character.
        while (!input_.empty()) {
            unsigned char c = static_cast<unsigned char>(input_.back());
            input_.pop_back();
            if ((c & 0xC0) != 0x80) break;
        }
    } else if (key == "up") {
        if (historyAt_ > 0) input_ = history_[--historyAt_];
    } else if (key == "down") {
        if (historyAt_ < history_.size()) ++historyAt_;
        input_ = historyAt_ < history_.size() ? history_[historyAt_] : std::string();
    }
    return true;
}

void InGameConsole::textTyped(std::string_view utf8) {
    if (!open_) return;
    for (char c : utf8)
        if (c != '`' && c != '\n' && c != '\r') input_ += c;
}

bool InGameConsole::update(const InputState& input) {
    bool wasOpen = open_;
    bool taken = false;
    static const char* keys[] = {"backquote", "escape", "return", "backspace", "up", "down"};
    // keyPressed stands left of || so that it still runs for later keys after one was taken.
    for (const char* k : keys)
        if (input.keyDown(k)) taken = keyPressed(k) || taken;
    // Text of the frame that opened the console is the backquote itself.
    if (wasOpen && open_) textTyped(input.text);
    return taken || wasOpen;
}

void InGameConsole::submit(const std::string& line) {
    if (line.find_first_not_of(" \t") == std::string::npos) return;
    // A line equal to the last one is not stored again: running a, a, b leaves a, b.
    if (history_.empty() || history_.back() != line) history_.push_back(line);
    historyAt_ = history_.size();
    show("> " + line);
    Console::Reply r = console_.execute(line);
    for (auto& out : r.output) show(out);
    if (r.status == Console::Reply::Status::Failed) show("FAIL " + r.message);
    if (r.status == Console::Reply::Status::Error) show("ERROR " + r.message);
}

void InGameConsole::show(std::string line) {
    lines_.push_back(std::move(line));
    while (lines_.size() > maxLines) lines_.pop_front();
}

}  // namespace mb
