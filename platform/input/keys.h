#pragma once
// The keys as the game reads them, one snapshot per frame: held, went down this frame, went
// up this frame. Key presses (from the window's keyboard, or injected by the console) wait in
// a queue; each frame's beginFrame() applies at most one change per key, so a press and a
// release given together show as down in one frame and up in the next.
//
// Names: "escape" (the back key), "a".."z", "0".."9", "space", "return", "up", "down", "left",
// "right", as the input layer names them.
#include <set>
#include <string>
#include <vector>

namespace mb {

struct Keys {
    static void inject(const std::string& name, bool down) { state().pending.push_back({name, down}); }
    static bool held(const std::string& name) { return state().held.count(name) != 0; }
    static bool down(const std::string& name) { return state().downs.count(name) != 0; }
    static bool up(const std::string& name) { return state().ups.count(name) != 0; }

    // The engine's side: called first thing in every frame.
    static void beginFrame() {
        State& s = state();
        s.downs.clear();
        s.ups.clear();
        std::vector<Change> later;
        std::set<std::string> changed;
        for (Change& c : s.pending) {
            if (changed.count(c.name)) {
                later.push_back(std::move(c));
                continue;
            }
            bool isHeld = s.held.count(c.name) != 0;
            if (c.down == isHeld) continue;
            changed.insert(c.name);
            if (c.down) {
                s.held.insert(c.name);
                s.downs.insert(c.name);
            } else {
                s.held.erase(c.name);
                s.ups.insert(c.name);
            }
        }
        s.pending = std::move(later);
    }
    static void reset() { state() = State{}; }

private:
    struct Change {
        std::string name;
        bool down;
    };
    struct State {
        std::set<std::string> held, downs, ups;
        std::vector<Change> pending;
    };
    static State& state() {
        static State s;
        return s;
    }
};

}  // namespace mb
