#pragma once
// Recorded play: every frame's input snapshot and time step, written as the session runs and
// played back so that a replay reaches exactly the state the recording did.
//
// The file is text, one record a line:
//   morphbot-input 1                    the format
//   version 0.1.0                       the game that recorded it (a replay needs the same)
//   seed 1
//   start level 3 | start scene NAME | start boot
//   ui 1280 720 1280 720                window and drawable size the touches were made on
//   pref KEY VALUE                      the settings store as the session began, one per key
//   f DT                                a frame of DT seconds (hex float, exact)
//   s FIELD=VALUE ...                   the input from this frame on, until the next s line
//   c FRAME HEX                         the state's checksum after FRAME frames
//   end FRAMES HEX                      the last line: frames in all and the final checksum
// An `s` line stands before the `f` of the first frame it applies to.
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/input_state.h"

namespace mb {

struct JournalStart {
    std::string version;
    uint64_t seed = 1;
    std::string start = "boot";  // "boot", "level N" (N as the HUD shows it) or "scene NAME"
    int uiWidth = 1280, uiHeight = 720, drawableWidth = 1280, drawableHeight = 720;
    std::map<std::string, int32_t> prefs;
};

// One frame as recorded.
struct JournalFrame {
    double dt = 0;
    InputState input;
};

// A snapshot as one line's fields and back (the frame counter is not part of it).
std::string encodeInput(const InputState& input);
bool decodeInput(const std::string& fields, InputState& out, std::string& error);

class JournalWriter {
public:
    bool open(const std::string& file, const JournalStart& start, std::string& error);
    void frame(double dt, const InputState& input);
    void checksum(int64_t frames, uint64_t sum);
    // Writes the end line and closes the file; false when a write failed on the way.
    bool finish(int64_t frames, uint64_t sum, std::string& error);
    bool isOpen() const { return out_.is_open(); }

private:
    std::ofstream out_;
    std::string file_, lastInput_;
};

struct Journal {
    JournalStart start;
    std::vector<JournalFrame> frames;
    std::map<int64_t, uint64_t> checksums;  // after that many frames
    int64_t endFrames = 0;
    uint64_t endChecksum = 0;

    // Reads a whole recording. A file cut short, a line out of place or an unreadable value is
    // an error naming the file, the line and what is wrong; nothing of the file is used then.
    static std::optional<Journal> read(const std::string& file, std::string& error);
};

}  // namespace mb
