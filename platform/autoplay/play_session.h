#pragma once
// Sessions that run without a person at the keys: recording any session's input, replaying a
// recording, and the headless loop both of them and the bot use.
//
//   PlaySession::record(file, start)    from the next frame on, each frame's input and step go
//                                       into the file, with the state's checksum every 600
//                                       frames (printed too); finishRecording() ends it
//   PlaySession::replay(journal)        runs the recorded frames (headless or in a window) and
//                                       compares
//
// The checksum lines print as "state after N frames: HEX" in the recording and in every replay,
// so two runs can also be compared by eye.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/autoplay/input_journal.h"

namespace mb {

// The frames of a headless session: what the window's loop does around Engine::frame, minus
// drawing: touches and the keys' stand-ins reach the user interface as if on a screen of
// `width` by `height` (window and drawable the same size).
class HeadlessPlay {
public:
    HeadlessPlay(int width = 1280, int height = 720, int drawableWidth = 1280, int drawableHeight = 720);
    ~HeadlessPlay();
    HeadlessPlay(const HeadlessPlay&) = delete;
    HeadlessPlay& operator=(const HeadlessPlay&) = delete;
    void step(double dt);

private:
    struct Impl;
    Impl* impl_;
};

struct PlaySession {
    static constexpr int64_t kChecksumEvery = 600;

    // The data the recording starts from: the version, seed and settings store of now.
    static JournalStart startOfNow(uint64_t seed, const std::string& start, int uiWidth, int uiHeight,
                                   int drawableWidth, int drawableHeight);
    static bool record(const std::string& file, const JournalStart& start, std::string& error);
    // Writes the end line with the final checksum; true when there was nothing to finish.
    static bool finishRecording(std::string& error);
    static bool recording();

    // "" when the journal was made by this version, else the line that refuses it.
    static std::string versionProblem(const Journal& journal, const std::string& file);
    // Sets the settings store to the recording's start.
    static void restorePrefs(const Journal& journal);
    // Plays the recorded frames (the scene the recording began with must be loaded): headless,
    // or through `step` (a window's step and draw). 0 when every checksum matched, 1 at the
    // first that did not (it says where), 2 when the game quit before the recording did.
    static int replay(const Journal& journal, const std::function<void(double dt)>& step = {});
};

}  // namespace mb
