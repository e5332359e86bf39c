/*
 * Turns input snapshots into one-line text and back, and writes and parses the journal built from
 * those lines. The writer is driven in order: open puts down the header, then frame and checksum
 * append records, and finish seals the file with its end line. Reading runs the same format
 * through a small state machine, header lines first in fixed order, then body records, where the
 * latest decoded snapshot is copied into each frame that follows it. Writer and reader share the
 * number and escape helpers at the top, so a change to one side's text needs the matching change
 * on the other.
 */
#include "platform/autoplay/input_journal.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace mb {

namespace {

// Written as the first line and compared whole when reading, so changing it makes existing
// recordings unreadable.
constexpr const char* kMagic = "morphbot-input 1";

// Hex floats: written and read back bit for bit.
std::string hex(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%a", v);
    return b;
}

// Accepts the text when strtod stops at its terminator and reports no range error, so trailing
// characters such as in "1.5x" are refused.
bool readDouble(const std::string& text, double& out) {
    // strtod on an empty string also stops at the terminator, so without this test an empty field
    // would read as 0.
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return *end == 0 && errno == 0;
}

// Floats are widened to double when written by hex, which loses nothing, so narrowing here gives
// back the same float.
bool readFloat(const std::string& text, float& out) {
    double d = 0;
    if (!readDouble(text, d)) return false;
    out = float(d);
    return true;
}

// Decimal only. A number too big for 64 bits sets errno to ERANGE and is refused; narrower limits
// are left to the callers, which check them before casting.
bool readInt(const std::string& text, int64_t& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(text.c_str(), &end, 10);
    return *end == 0 && errno == 0;
}

// Keeps empty pieces: "a,,b" gives three parts and an empty text gives one empty part. Callers can
// therefore check the exact number of parts, and the number readers refuse the empty ones.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    size_t from = 0;
    while (true) {
        size_t at = text.find(by, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return parts;
        from = at + 1;
    }
}

// On failure out.x may already be overwritten, so callers pass a scratch object that they drop on
// error.
bool readPair(const std::string& text, Vec2& out) {
    auto p = split(text, ',');
    return p.size() == 2 && readFloat(p[0], out.x) && readFloat(p[1], out.y);
}

std::string pair(Vec2 v) { return hex(v.x) + "," + hex(v.y); }

// Typed text with every byte outside the plain printable range as %XX.
std::string escape(const std::string& text) {
    // The result holds no space or line break, so it stays one token when a line is split on
    // blanks. For example "a b%" becomes "a%20b%25"; the percent sign is escaped too, or unescape
    // would take it for the start of an escape.
    std::string out;
    // Taken as unsigned so that a byte such as 0xE9 prints as two digits, "%E9". A negative char
    // would be sign-extended and not fit the four-byte buffer.
    for (unsigned char c : text) {
        if (c > ' ' && c < 127 && c != '%') {
            out += char(c);
        } else {
            char b[4];
            std::snprintf(b, sizeof b, "%%%02X", c);
            out += b;
        }
    }
    return out;
}

bool unescape(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must be present: with "%4" the size is 2 and i + 2 is 2, so it fails, while
        // "%41" has size 3 and passes.
        if (i + 2 >= text.size()) return false;
        char* end = nullptr;
        std::string digits = text.substr(i + 1, 2);
        long v = std::strtol(digits.c_str(), &end, 16);
        if (digits.size() != 2 || *end) return false;
        out += char(v);
        // Steps over the two digits; the loop's own increment passes the percent sign.
        i += 2;
    }
    return true;
}

}  // namespace

// Fields at rest are left out to keep lines short, and decodeInput relies on starting from a fresh
// InputState to fill them in. The field order is fixed, so equal snapshots give equal text, which
// JournalWriter::frame uses to detect a change.
std::string encodeInput(const InputState& s) {
    std::string line;
    auto field = [&](const char* name, const std::string& value) {
        if (!line.empty()) line += ' ';
        line += name;
        line += '=';
        line += value;
    };
    std::string keys;
    // Lists the keys with a nonzero state as INDEX:BITS, so key 4 with bits 3 and key 7 with bits
    // 1 give "k=4:3,7:1".
    for (size_t i = 0; i < s.keyBits.size(); ++i)
        if (s.keyBits[i]) keys += (keys.empty() ? "" : ",") + std::to_string(i) + ":" + std::to_string(s.keyBits[i]);
    if (!keys.empty()) field("k", keys);
    std::string pointers;
    for (const Pointer& p : s.pointers) {
        if (!pointers.empty()) pointers += ';';
        // The three flags are packed as digits in the order down, held, up: a pointer that is held
        // and nothing else ends in "010". The decoder reads them by position.
        pointers += std::to_string(p.id) + "," + pair(p.position) + "," + char('0' + p.down) + char('0' + p.held) +
                    char('0' + p.up);
    }
    if (!pointers.empty()) field("p", pointers);
    // Written unconditionally, so an encoded line is never empty.
    field("m", pair(s.mousePosition));
    if (s.wheel != 0) field("w", hex(s.wheel));
    if (s.leftStick.x != 0 || s.leftStick.y != 0) field("l", pair(s.leftStick));
    if (s.rightStick.x != 0 || s.rightStick.y != 0) field("r", pair(s.rightStick));
    if (s.gamepadConnected) field("g", "1");
    if (s.quitRequested) field("q", "1");
    if (s.focusLost) field("fl", "1");
    if (s.focusGained) field("fg", "1");
    // The reverse of the other flags: it is the unfocused state that gets written, as "fo=0".
    if (!s.focused) field("fo", "0");
    if (s.resized) field("rz", "1");
    if (s.windowWidth || s.windowHeight)
        field("ws", std::to_string(s.windowWidth) + "," + std::to_string(s.windowHeight));
    if (!s.text.empty()) field("t", escape(s.text));
    return line;
}

// Builds the snapshot in a local and hands it over once every field has parsed, so a failure
// leaves `out` untouched and puts the reason in `error`. The result replaces the old snapshot
// rather than merging into it: a field missing from the line goes back to its InputState default.
bool decodeInput(const std::string& fields, InputState& out, std::string& error) {
    InputState s;
    std::istringstream in(fields);
    std::string item;
    while (in >> item) {
        size_t eq = item.find('=');
        // The comma operator sets the message and then yields false as the return value.
        if (eq == std::string::npos) return error = "'" + item + "' is not NAME=VALUE", false;
        std::string name = item.substr(0, eq), value = item.substr(eq + 1);
        auto bad = [&](const char* what) {
            error = name + "=" + value + ": " + what;
            return false;
        };
        auto flag = [&](bool& to) {
            if (value != "0" && value != "1") return bad("expected 0 or 1");
            to = value == "1";
            return true;
        };
        if (name == "k") {
            for (const std::string& k : split(value, ',')) {
                auto kv = split(k, ':');
                int64_t index = 0, bits = 0;
                // The index is checked against the array before it is used to write, and bits must
                // fit in three bits, 0 to 7. An empty list fails as well, since split yields one
                // empty piece without a colon.
                if (kv.size() != 2 || !readInt(kv[0], index) || !readInt(kv[1], bits) || index < 0 ||
                    index >= int64_t(s.keyBits.size()) || bits < 0 || bits > 7)
                    return bad("expected KEY:BITS pairs (key 0 to 95, bits 0 to 7)");
                s.keyBits[size_t(index)] = uint8_t(bits);
            }
        } else if (name == "p") {
            for (const std::string& one : split(value, ';')) {
                auto f = split(one, ',');
                Pointer p;
                int64_t id = 0;
                // The id is held to the 32-bit range before the cast to int, and the flags must be
                // exactly three characters of 0 or 1, which makes the indexing below valid.
                if (f.size() != 4 || !readInt(f[0], id) || id < INT32_MIN || id > INT32_MAX ||
                    !readFloat(f[1], p.position.x) || !readFloat(f[2], p.position.y) || f[3].size() != 3 ||
                    f[3].find_first_not_of("01") != std::string::npos)
                    return bad("expected ID,X,Y,DHU for each pointer");
                p.id = int(id);
                p.down = f[3][0] == '1', p.held = f[3][1] == '1', p.up = f[3][2] == '1';
                s.pointers.push_back(p);
            }
        } else if (name == "m") {
            if (!readPair(value, s.mousePosition)) return bad("expected X,Y");
        } else if (name == "w") {
            if (!readFloat(value, s.wheel)) return bad("expected a number");
        } else if (name == "l") {
            if (!readPair(value, s.leftStick)) return bad("expected X,Y");
        } else if (name == "r") {
            if (!readPair(value, s.rightStick)) return bad("expected X,Y");
        } else if (name == "g") {
            if (!flag(s.gamepadConnected)) return false;
        } else if (name == "q") {
            if (!flag(s.quitRequested)) return false;
        } else if (name == "fl") {
            if (!flag(s.focusLost)) return false;
        } else if (name == "fg") {
            if (!flag(s.focusGained)) return false;
        } else if (name == "fo") {
            if (!flag(s.focused)) return false;
        } else if (name == "rz") {
            if (!flag(s.resized)) return false;
        } else if (name == "ws") {
            auto f = split(value, ',');
            int64_t w = 0, h = 0;
            // Zero is allowed here, unlike in the header's ui line; the upper limit is 65536
            // inclusive.
            if (f.size() != 2 || !readInt(f[0], w) || !readInt(f[1], h) || w < 0 || h < 0 || w > 1 << 16 || h > 1 << 16)
                return bad("expected WIDTH,HEIGHT");
            s.windowWidth = int(w), s.windowHeight = int(h);
        } else if (name == "t") {
            if (!unescape(value, s.text)) return bad("a broken %XX escape");
        } else {
            return error = "unknown input field '" + name + "'", false;
        }
    }
    out = std::move(s);
    return true;
}

bool JournalWriter::open(const std::string& file, const JournalStart& start, std::string& error) {
    // Binary mode keeps line ends as a bare newline on each platform. The reader also opens in
    // binary and compares the first line exactly, so a carriage return would make it fail.
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) return error = "cannot write the recording " + file, false;
    file_ = file;
    // The order of these lines must match the order of the states in Journal::read, which accepts
    // no other.
    out_ << kMagic << "\nversion " << start.version << "\nseed " << start.seed << "\nstart " << start.start << "\nui "
         << start.uiWidth << ' ' << start.uiHeight << ' ' << start.drawableWidth << ' ' << start.drawableHeight << '\n';
    for (const auto& [key, value] : start.prefs) out_ << "pref " << escape(key) << ' ' << value << '\n';
    // With no previous line to match, the first frame always writes its own input line, even when
    // the writer is opened again for another recording.
    lastInput_.clear();
    return bool(out_);
}

// Writes the input line only when it differs from the last one: three frames with the same input
// give one "s" line and three "f" lines. The input goes before the frame because the reader
// attaches the snapshot it holds at the moment it meets an "f". Does nothing while no file is
// open.
void JournalWriter::frame(double dt, const InputState& input) {
    if (!out_.is_open()) return;
    std::string line = encodeInput(input);
    if (line != lastInput_) {
        out_ << "s " << line << '\n';
        lastInput_ = std::move(line);
    }
    out_ << "f " << hex(dt) << '\n';
}

// `frames` must equal the number of frame() calls so far, as the reader refuses a checksum that
// stands anywhere else.
void JournalWriter::checksum(int64_t frames, uint64_t sum) {
    if (!out_.is_open()) return;
    char b[24];
    // Zero-padded to 16 lower-case digits, the one form the reader takes: 255 becomes
    // "00000000000000ff".
    std::snprintf(b, sizeof b, "%016" PRIx64, sum);
    out_ << "c " << frames << ' ' << b << '\n';
}

bool JournalWriter::finish(int64_t frames, uint64_t sum, std::string& error) {
    // Finishing a writer that has no open file counts as success.
    if (!out_.is_open()) return true;
    char b[24];
    std::snprintf(b, sizeof b, "%016" PRIx64, sum);
    out_ << "end " << frames << ' ' << b << '\n';
    out_.close();
    // Tested after close, because closing flushes the buffer and may be where a full disk first
    // shows. The stream's failure state sticks, so an earlier failed write is caught here too.
    if (out_.fail()) return error = "writing the recording " + file_ + " failed (is the disk full?)", false;
    return true;
}

// Goes through the file line by line, with `expect` naming the header line due next until the body
// begins. Any failure returns nullopt, so a partly filled journal never reaches the caller.
std::optional<Journal> Journal::read(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the recording " + file;
        return std::nullopt;
    }
    Journal j;
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        error = file + ": line " + std::to_string(number) + ": " + what;
        return std::nullopt;
    };
    // The snapshot in force, carried from line to line: an "s" line replaces it and each "f" line
    // copies it.
    InputState input;
    bool ended = false, started = false;
    enum { Magic, Version, Seed, Start, Ui, Body } expect = Magic;
    auto readSum = [](const std::string& text, uint64_t& out) {
        // Exactly 16 hex digits fill 64 bits, so the conversion below cannot overflow and needs no
        // errno check.
        if (text.size() != 16 || text.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
        out = std::strtoull(text.c_str(), nullptr, 16);
        return true;
    };
    while (std::getline(in, line)) {
        ++number;
        // Even an empty line after the end record is refused.
        if (ended) return fail("more after the end line");
        std::string word = line.substr(0, line.find(' '));
        std::string rest = line.size() > word.size() ? line.substr(word.size() + 1) : std::string();
        // Each header case uses up its line and continues the outer loop; only Body breaks out of
        // the switch to the record handling below.
        switch (expect) {
            case Magic:
                if (line != kMagic) {
                    error = file + " is not a morphbot recording (it does not begin with \"" + kMagic + "\")";
                    return std::nullopt;
                }
                expect = Version;
                continue;
            case Version:
                if (word != "version" || rest.empty()) return fail("expected \"version V\"");
                j.start.version = rest;
                expect = Seed;
                continue;
            case Seed: {
                int64_t seed = 0;
                if (word != "seed" || !readInt(rest, seed) || seed < 0) return fail("expected \"seed N\"");
                j.start.seed = uint64_t(seed);
                expect = Start;
                continue;
            }
            case Start:
                if (word != "start" ||
                    !(rest == "boot" || rest.rfind("level ", 0) == 0 || rest.rfind("scene ", 0) == 0))
                    return fail("expected \"start boot\", \"start level N\" or \"start scene NAME\"");
                j.start.start = rest;
                expect = Ui;
                continue;
            case Ui: {
                auto f = split(rest, ' ');
                int64_t v[4];
                if (word != "ui" || f.size() != 4) return fail("expected \"ui W H DW DH\"");
                for (int i = 0; i < 4; ++i)
                    if (!readInt(f[size_t(i)], v[i]) || v[i] < 1 || v[i] > 1 << 16)
                        return fail("expected \"ui W H DW DH\"");
                j.start.uiWidth = int(v[0]), j.start.uiHeight = int(v[1]);
                j.start.drawableWidth = int(v[2]), j.start.drawableHeight = int(v[3]);
                expect = Body;
                continue;
            }
            case Body: break;
        }
        if (word == "pref") {
            // Settings describe the session's beginning, so they must come before the first frame.
            // A key given twice keeps its last value.
            if (started) return fail("a pref line after the first frame");
            auto f = split(rest, ' ');
            std::string key;
            int64_t value = 0;
            if (f.size() != 2 || !unescape(f[0], key) || !readInt(f[1], value) || value < INT32_MIN ||
                value > INT32_MAX)
                return fail("expected \"pref KEY VALUE\"");
            j.start.prefs[key] = int32_t(value);
        } else if (word == "s") {
            std::string why;
            if (!decodeInput(rest, input, why)) return fail(why);
        } else if (word == "f") {
            started = true;
            double dt = 0;
            // Written as !(dt > 0) so that NaN is refused along with zero and negative steps; the
            // limit of 10 seconds also shuts out infinity.
            if (!readDouble(rest, dt) || !(dt > 0) || dt > 10) return fail("expected \"f DT\" with DT in seconds");
            j.frames.push_back({dt, input});
        } else if (word == "c" || word == "end") {
            auto f = split(rest, ' ');
            int64_t frames = 0;
            uint64_t sum = 0;
            if (f.size() != 2 || !readInt(f[0], frames) || !readSum(f[1], sum))
                return fail("expected \"" + word + " FRAMES CHECKSUM\"");
            // Ties the record to its place: "c 60" is valid only once exactly 60 "f" lines have
            // been read, so a lost or doubled frame line before it is noticed.
            if (frames != int64_t(j.frames.size()))
                return fail("a checksum after " + std::to_string(frames) + " frames stands after frame " +
                            std::to_string(j.frames.size()));
            if (word == "c") {
                j.checksums[frames] = sum;
            } else {
                j.endFrames = frames, j.endChecksum = sum;
                ended = true;
            }
        } else {
            return fail("unknown line \"" + word + "\"");
        }
    }
    if (expect != Body) {
        ++number;
        return fail("the recording ends before its header does");
    }
    // The end line is the proof that finish() ran, so a recording whose lines all parse is still
    // refused without it.
    if (!ended) {
        error = file + ": the recording stops after frame " + std::to_string(j.frames.size()) +
                " without its end line (cut short?)";
        return std::nullopt;
    }
    return j;
}

}  // namespace mb
