/*
 * Runs a small command language against the live game, one line at a time. A line is trimmed,
 * split into tokens, matched to a command by its first word, and answered with a reply that may be
 * a failed check or an error. Arguments that are values go through a shared reader, which resolves
 * literals, paths, saved variables and sums. Parsed paths, variables and the pass and fail counts
 * stay in the console across lines, so earlier lines affect later ones. Frames are run by load,
 * frames and wait; the other commands act between frames.
 */
#include "platform/console/console.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "platform/base/log.h"
#include "platform/console/injection.h"
#include "platform/console/tokens.h"
#include "platform/core/application.h"
#include "platform/core/component.h"
#include "platform/core/exception_place.h"
#include "platform/core/game_object.h"
#include "platform/core/event_journal.h"
#include "platform/engine/engine.h"
#include "platform/reflect/type.h"
#include "platform/scene/scene_manager.h"
#include "platform/store/settings_store.h"

namespace mb {

// One line on its way through a command, together with the answer it builds up. Commands write
// into the reply and return a bool that the dispatcher ignores; what counts for the caller is the
// reply's status.
struct Console::Line {
    std::string text;  // as written, without the blanks around it
    std::vector<Token> tokens;
    Reply reply;

    const std::string& word(size_t i) const { return tokens[i].text; }
    size_t size() const { return tokens.size(); }
    // Returns false so a command or a helper can report and leave in one statement. Helpers pass
    // that false up, which is why their callers return at once without setting a message of their
    // own.
    bool error(std::string message) {
        reply.status = Reply::Status::Error;
        reply.message = std::move(message);
        return false;
    }
};

namespace {

std::string didYouMean(std::string_view word, const std::vector<std::string>& candidates) {
    std::string best = nearestName(word, candidates);
    return best.empty() ? std::string() : " (did you mean '" + best + "'?)";
}

// Whole numbers become integers and the rest doubles, which later checks tell apart: 10 gives an
// integer, 10.0 and 1e1 give doubles. The first character must be a digit, a sign or a point, so
// plain words are left for the other readers. The whole text has to be used up: 12abc is refused.
bool parseNumber(const std::string& s, Value& out) {
    if (s.empty()) return false;
    char c = s[0];
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.')) return false;
    const char* begin = s.c_str();
    char* end = nullptr;
    bool integral = s.find_first_of(".eE") == std::string::npos;
    if (integral) {
        // strtoll reports overflow through errno but does not reset it on success, so it is
        // cleared first. A whole number beyond 64 bits fails the test below and is read again as a
        // double.
        errno = 0;
        long long i = std::strtoll(begin, &end, 10);
        if (*end == 0 && end != begin && errno == 0) {
            out = Value(int64_t(i));
            return true;
        }
    }
    double d = std::strtod(begin, &end);
    if (*end != 0 || end == begin) return false;
    out = Value(d);
    return true;
}

// The caller has seen the opening parenthesis, so just the closing one is checked here. Parts are
// cut at commas, and the last one ends at the parenthesis. (1,2,3) yields three parts with start
// at 1, 3 and 5; start then becomes 7, past the last index 6, and the loop ends.
bool parseVector(const std::string& s, Value& out, std::string& error) {
    if (s.size() < 2 || s.back() != ')') {
        error = "a vector is written (x,y,z) without blanks, not '" + s + "'";
        return false;
    }
    std::vector<double> parts;
    size_t start = 1;
    // The bound includes the closing parenthesis so that an empty last part is still looked at: in
    // (1,) start reaches 3, the part is empty, and it is refused as not a number.
    while (start <= s.size() - 1) {
        size_t comma = s.find(',', start);
        if (comma == std::string::npos) comma = s.size() - 1;
        Value n;
        if (!parseNumber(s.substr(start, comma - start), n)) {
            error = "'" + s + "' is not a vector: '" + s.substr(start, comma - start) + "' is not a number";
            return false;
        }
        parts.push_back(n.asNumber());
        start = comma + 1;
    }
    if (parts.size() == 2 || parts.size() == 3) {
        out = Value(Vec3{float(parts[0]), float(parts[1]), parts.size() == 3 ? float(parts[2]) : 0.0f});
        return true;
    }
    if (parts.size() == 4) {
        out = Value(Color{float(parts[0]), float(parts[1]), float(parts[2]), float(parts[3])});
        return true;
    }
    error = "a vector has 2 or 3 parts (a colour 4), not " + std::to_string(parts.size()) + " in '" + s + "'";
    return false;
}

// --- comparisons ---

bool equal(const Value& a, const Value& b) {
    // None equals none and nothing else. Settling it first keeps the typed comparisons below from
    // meeting an empty value.
    if (a.isNone() || b.isNone()) return a.isNone() && b.isNone();
    if (a.isNumber() && b.isNumber()) {
        // Two integers are compared in full; as floats, 16777216 and 16777217 would count as
        // equal.
        if (a.isInt() && b.isInt()) return a.asInt() == b.asInt();
        // Fields are kept as floats: compare at that precision, so 0.1 equals a field set to 0.1.
        return float(a.asNumber()) == float(b.asNumber());
    }
    // A flag against a number tests for nonzero, so true equals 1 and also 2.
    if (a.isBool() && b.isNumber()) return a.asBool() == (b.asNumber() != 0);
    if (a.isNumber() && b.isBool()) return b.asBool() == (a.asNumber() != 0);
    if (a.isAsset() && b.isAsset()) return a.asAsset()->name() == b.asAsset()->name();
    if (a.isVec3() && b.isVec3()) {
        Vec3 x = a.asVec3(), y = b.asVec3();
        return x.x == y.x && x.y == y.y && x.z == y.z;
    }
    if (a.isArray() && b.isArray()) {
        auto& x = a.asArray();
        auto& y = b.asArray();
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!equal(x[i], y[i])) return false;
        return true;
    }
    return a == b;
}

// Each component has to be within the tolerance by itself; it is not a distance. The factor widens
// the limit by a millionth, so a difference meant to be exactly 0.001 is not lost to rounding.
// Kinds that do not match, none included, are simply not near, so the check fails instead of
// raising an error.
bool near(const Value& a, const Value& b, double tolerance) {
    auto close = [&](double x, double y) { return std::fabs(x - y) <= tolerance * (1 + 1e-6); };
    if (a.isNumber() && b.isNumber()) return close(a.asNumber(), b.asNumber());
    if (a.isVec3() && b.isVec3()) {
        Vec3 x = a.asVec3(), y = b.asVec3();
        return close(x.x, y.x) && close(x.y, y.y) && close(x.z, y.z);
    }
    if (a.isColor() && b.isColor()) {
        Color x = a.asColor(), y = b.asColor();
        return close(x.r, y.r) && close(x.g, y.g) && close(x.b, y.b) && close(x.a, y.a);
    }
    return false;
}

// Anything but two numbers is unordered and gives false for all four comparisons, so the check
// fails. The last branch stands for >= without testing it, which relies on expect having checked
// the operator against the known names.
bool ordered(const Value& a, const std::string& op, const Value& b) {
    if (!a.isNumber() || !b.isNumber()) return false;
    if (a.isInt() && b.isInt()) {
        int64_t x = a.asInt(), y = b.asInt();
        return op == "<" ? x < y : op == "<=" ? x <= y : op == ">" ? x > y : x >= y;
    }
    // Float precision here too, so <= and >= agree with == on a field that was set to 0.1.
    float x = float(a.asNumber()), y = float(b.asNumber());
    return op == "<" ? x < y : op == "<=" ? x <= y : op == ">" ? x > y : x >= y;
}

// For text this is a substring search; for an array an element must match by the rules of ==, so 1
// is found in an array holding 1.0.
bool contains(const Value& a, const Value& b) {
    if (a.isString() && b.isString()) return a.asString().find(b.asString()) != std::string::npos;
    if (a.isArray()) return std::any_of(a.asArray().begin(), a.asArray().end(), [&](const Value& e) { return equal(e, b); });
    return false;
}

const std::vector<std::string>& comparisonNames() {
    static const std::vector<std::string> ops = {"==", "!=", "<", "<=", ">", ">=", "~=", "contains"};
    return ops;
}

std::string got(const Value& v, const std::string& whyNone) {
    std::string s = "got " + formatValue(v, true);
    if (v.isNone() && !whyNone.empty()) s += " (" + whyNone + ")";
    return s;
}

// The recorded entry closest to what was expected, to show next to a failed check.
std::string closest(const std::string& wanted, const std::vector<std::string>& recorded) {
    // Near spellings come first. Failing that, an entry that contains the wanted text or is
    // contained in it will do; the loop does not stop at a match, so the last such entry wins.
    std::string best = Registry::nearest(wanted, recorded);
    if (best.empty() && !recorded.empty()) {
        for (auto& r : recorded)
            if (r.find(wanted) != std::string::npos || wanted.find(r) != std::string::npos) best = r;
    }
    return best.empty() ? std::string() : " (closest: " + scriptString(best) + ")";
}

}  // namespace

Console::Console() : runFrame_([](double dt) { Engine::frame(dt); }) {}

// The stop conditions are tested before each frame, so a long wait ends early after a stop signal
// or when the stopped callback says so, with fewer frames run than asked. No error is reported for
// that.
void Console::frames(long count) {
    for (long i = 0; i < count; ++i) {
        if (Application::stopSignal() || (stopped_ && stopped_())) return;
        runFrame_(dt_);
    }
}

// Blank lines and lines that start with # give a default reply and touch nothing. Everything else
// ends in a reply too, including lines that cannot be split into tokens and commands that throw.
Console::Reply Console::execute(std::string_view text) {
    Line l;
    size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos || text[b] == '#') return {};
    size_t e = text.find_last_not_of(" \t\r\n");
    l.text = std::string(text.substr(b, e - b + 1));
    std::string error;
    if (!tokenize(l.text, l.tokens, error)) {
        l.error(error);
        return l.reply;
    }
    try {
        run(l);
    } catch (...) {
        // A script must never crash the program, even when the game code under it throws. Where
        // it came from, when a place it left noted itself: "... in Enemy.Update on 'Level/Enemy'".
        l.reply.output.clear();
        l.error("the game stopped with " + ExceptionPlace::describe(std::current_exception()));
    }
    // Failed replies are counted here, whatever command made them, while passes are counted where
    // the checks of expect find them. An error adds to neither count.
    if (l.reply.status == Reply::Status::Failed) ++failed_;
    return l.reply;
}

// The commands, by the first word of a line. Each reports through the line's reply; what it
// returns only ends it early.
struct Console::Command {
    const char* name;
    bool (*run)(Console& console, Line& line);
    const char* usage;  // the command as typed, with its arguments
    const char* about;  // what it does, for `help NAME`
};

const std::vector<Console::Command>& Console::commands() {
    // Built on first use. The order here is the order in which help lists the commands; a new
    // command needs an entry here to be found by both run and help.
    static const std::vector<Command> table = {
        {"load", [](Console& c, Line& l) { return c.load(l); }, "load SCENE",
         "load the scene (a name or a build position) as the game's synchronous load does, then run one frame"},
        {"frames", [](Console& c, Line& l) { return c.runFrames(l, false); }, "frames N", "run N frames"},
        {"wait", [](Console& c, Line& l) { return c.runFrames(l, true); }, "wait SECONDS",
         "run frames until SECONDS of unscaled time have passed"},
        {"set", [](Console& c, Line& l) { return c.set(l); }, "set PATH VALUE",
         "assign a field or property (a static too); VALUE may be a path to an object"},
        {"let", [](Console& c, Line& l) { return c.let(l); }, "let NAME VALUE",
         "keep the value as it is now, for later use as $NAME"},
        {"call", [](Console& c, Line& l) { return c.call(l); }, "call PATH ARG...",
         "call the operation PATH ends in (Class.operation for a static one) with the arguments given; a timed "
         "sequence is started on its component"},
        {"click", [](Console& c, Line& l) { return c.click(l); }, "click PATH",
         "press the button on the object at PATH as a touch would; a failed check when it is not active or not "
         "interactable"},
        {"key", [](Console& c, Line& l) { return c.key(l); }, "key NAME [down|up]",
         "press and release a key (down in the next frame, up in the one after), or hold or release it. NAME: escape "
         "(the back key), a-z, 0-9, space, return, tab, backspace, up, down, left, right, shift, ctrl, alt, f1-f12, a "
         "chord such as alt+return or shift+tab, or a gamepad button: pad_a, pad_b, pad_x, pad_y, pad_back, pad_start, "
         "pad_lb, pad_rb, pad_up, pad_down, pad_left, pad_right"},
        {"stick", [](Console& c, Line& l) { return c.stick(l); }, "stick NAME X Y",
         "hold the on-screen joystick whose object is NAME at (X, Y) from the next frame on; 0 0 releases it"},
        {"prefs", [](Console& c, Line& l) { return c.prefs(l); }, "prefs clear | set KEY VALUE | delete KEY",
         "empty the settings store, store an integer under KEY, or remove KEY"},
        {"expect", [](Console& c, Line& l) { return c.expect(l); }, "expect PATH OP VALUE",
         "a check: OP is == != < <= > >= ~= (TOL) or contains; also expect prefs.KEY, expect log [contains] TEXT, "
         "expect nolog TEXT, expect event NAME [COUNT], expect noevent NAME, expect sound CLIP [COUNT], expect url "
         "[contains] TEXT, expect quit"},
        {"log", [](Console& c, Line& l) { return c.clear(l); }, "log clear", "forget the log lines recorded so far"},
        {"events", [](Console& c, Line& l) { return c.clear(l); }, "events clear",
         "forget the analytics events sent so far"},
        {"sounds", [](Console& c, Line& l) { return c.clear(l); }, "sounds clear", "forget the sounds started so far"},
        {"urls", [](Console& c, Line& l) { return c.clear(l); }, "urls clear", "forget the links opened so far"},
        {"quits", [](Console& c, Line& l) { return c.clear(l); }, "quits clear", "forget the quit requests so far"},
        {"analytics", [](Console& c, Line& l) { return c.analytics(l); }, "analytics fail TEXT | analytics ok",
         "make every analytics send fail with TEXT from now on, or end that"},
        {"platform", [](Console& c, Line& l) { return c.platform(l); }, "platform desktop|android",
         "the platform the game believes it runs on"},
        {"print", [](Console& c, Line& l) { return c.print(l); }, "print PATH", "print the value"},
        {"screenshot", [](Console& c, Line& l) { return c.screenshot(l); }, "screenshot FILE",
         "write the current frame as PNG (in a window)"},
        {"echo", [](Console& c, Line& l) { return c.echo(l); }, "echo TEXT", "print TEXT"},
        {"help", [](Console& c, Line& l) { return c.help(l); }, "help [NAME]", "list the commands, or explain one"},
    };
    return table;
}

void Console::run(Line& l) {
    const std::string& cmd = l.word(0);
    // Names must match exactly, capitals included. The candidate list for the hint is gathered
    // after the search has failed, so a normal line does not pay for it.
    for (const Command& c : commands())
        if (cmd == c.name) {
            c.run(*this, l);
            return;
        }
    std::vector<std::string> names;
    for (const Command& c : commands()) names.push_back(c.name);
    l.error("unknown command '" + cmd + "'" + didYouMean(cmd, names));
}

bool Console::help(Line& l) {
    if (l.size() > 2) return l.error("help takes nothing, or the name of a command");
    if (l.size() == 2) {
        std::vector<std::string> names;
        for (const Command& c : commands()) {
            names.push_back(c.name);
            if (l.word(1) != c.name) continue;
            l.reply.output.push_back(c.usage);
            l.reply.output.push_back(std::string("  ") + c.about);
            return true;
        }
        return l.error("unknown command '" + l.word(1) + "'" + didYouMean(l.word(1), names));
    }
    for (const Command& c : commands()) l.reply.output.push_back(c.usage);
    l.reply.output.push_back("help NAME explains one");
    return true;
}

bool Console::echo(Line& l) {
    std::string s;
    for (size_t i = 1; i < l.size(); ++i) s += (i > 1 ? " " : "") + l.word(i);
    l.reply.output.push_back(s);
    return true;
}

// --- values ---

bool Console::pathOf(Line& l, const std::string& text, const ValuePath*& out) {
    // Parsed paths are kept by their text, so a line repeated in a script is parsed once; a text
    // that fails is not kept. The pointer handed out goes into this store, and set and call hold
    // it while their values may add more paths, so the container must keep its elements in place
    // as it grows.
    auto it = parsed_.find(text);
    if (it == parsed_.end()) {
        ValuePath p;
        std::string error;
        if (!parseValuePath(text, p, error)) return l.error(error);
        it = parsed_.emplace(text, std::move(p)).first;
    }
    out = &it->second;
    return true;
}

// Reads one value at i and moves i past it. The readings are tried in order: quoted text, true and
// false, none, number, vector, path. quotedIsPath is for places that want a path, such as the left
// side of expect: the quotes then do not make the token a text, and it is read like a bare one.
bool Console::operand(Line& l, size_t& i, Value& out, std::string* whyNone, bool quotedIsPath) {
    if (i >= l.size()) return l.error("a value is missing at the end of the line");
    const Token& t = l.tokens[i++];
    if (t.quoted && !quotedIsPath) {
        out = Value(t.text);
        return true;
    }
    const std::string& s = t.text;
    if (s == "true" || s == "false") {
        out = Value(s == "true");
        return true;
    }
    if (s == "none") {
        out = Value();
        return true;
    }
    if (parseNumber(s, out)) return true;
    if (!s.empty() && s[0] == '(') {
        std::string error;
        if (!parseVector(s, out, error)) return l.error(error);
        return true;
    }
    if (looksLikePath(s)) {
        const ValuePath* p = nullptr;
        if (!pathOf(l, s, p)) return false;
        PathValue pv;
        std::string error;
        if (!readPath(*p, variables_, pv, error)) return l.error(error);
        out = std::move(pv.value);
        // The first reason for a none is kept: in a sum, a later operand does not overwrite what
        // the left one had to say.
        if (whyNone && whyNone->empty()) *whyNone = std::move(pv.whyNone);
        return true;
    }
    return l.error("'" + s + "' is not a value (text goes in double quotes; paths start with @, #, /, :, $ or Class.)");
}

// Reads an operand and then any + or - that stands as a token of its own, working from left to
// right: 5 - 2 + 1 gives 4. The tokens 5 and -2 stay two values, which lets call and stick take
// negative arguments side by side. A sign at the very end of the line is left for the caller to
// deal with.
bool Console::value(Line& l, size_t& i, Value& out, std::string* whyNone, bool quotedIsPath) {
    if (!operand(l, i, out, whyNone, quotedIsPath)) return false;
    while (i + 1 < l.size() && !l.tokens[i].quoted && (l.word(i) == "+" || l.word(i) == "-")) {
        bool plus = l.word(i) == "+";
        ++i;
        Value rhs;
        if (!operand(l, i, rhs, whyNone, false)) return false;
        if (out.isNumber() && rhs.isNumber()) {
            // Integers stay integers, as some readers insist on them: a count for expect event
            // given as $n + 1 must not turn into a double.
            if (out.isInt() && rhs.isInt())
                out = Value(plus ? out.asInt() + rhs.asInt() : out.asInt() - rhs.asInt());
            else
                out = Value(plus ? out.asNumber() + rhs.asNumber() : out.asNumber() - rhs.asNumber());
        } else if (out.isVec3() && rhs.isVec3()) {
            Vec3 a = out.asVec3(), b = rhs.asVec3();
            out = Value(plus ? Vec3{a.x + b.x, a.y + b.y, a.z + b.z} : Vec3{a.x - b.x, a.y - b.y, a.z - b.z});
        } else {
            return l.error(std::string("cannot ") + (plus ? "add " : "subtract ") + formatValue(rhs, true) +
                           (plus ? " to " : " from ") + formatValue(out, true) + ": both must be numbers or both vectors");
        }
    }
    return true;
}

// --- checks ---

bool Console::expect(Line& l) {
    if (l.size() < 2) return l.error("expect needs a path, a comparison and a value");
    const std::string& what = l.word(1);
    // When bare, these words lead to the checks on recorded things. In quotes they go on as an
    // ordinary path.
    if (!l.tokens[1].quoted &&
        (what == "log" || what == "nolog" || what == "event" || what == "noevent" || what == "sound" || what == "url" ||
         what == "quit"))
        return expectRecorded(l);

    size_t i = 1;
    Value actual;
    std::string whyNone;
    if (!value(l, i, actual, &whyNone, true)) return false;
    if (i >= l.size()) return l.error("expect needs a comparison after " + what + " (==, !=, <, <=, >, >=, ~= or contains)");
    const std::string& op = l.word(i++);
    const auto& ops = comparisonNames();
    // Checked before the right side is read, so a mistyped operator is reported as such and
    // ordered can rely on a known one.
    if (std::find(ops.begin(), ops.end(), op) == ops.end()) {
        std::string near = didYouMean(op, ops);
        return l.error("unknown comparison '" + op + "'" +
                       (near.empty() ? std::string(" (==, !=, <, <=, >, >=, ~= or contains)") : near));
    }
    if (i >= l.size()) return l.error("expect needs a value after " + op);
    Value wanted;
    if (!value(l, i, wanted)) return false;
    // The wanted value is read as a sum but the tolerance as a single operand, so ~= 2 + 1 0.1
    // means 3 within 0.1. Without that last operand the tolerance is 0.001.
    double tolerance = 0.001;
    if (op == "~=" && i < l.size()) {
        Value t;
        if (!operand(l, i, t, nullptr, false)) return false;
        if (!t.isNumber() || t.asNumber() < 0) return l.error("the tolerance of ~= must be a number of at least 0, not " + formatValue(t, true));
        tolerance = t.asNumber();
    }
    if (i < l.size()) return l.error("unexpected '" + l.word(i) + "' after the value" + (op == "~=" ? " and tolerance" : ""));

    bool holds;
    if (op == "==")
        holds = equal(actual, wanted);
    else if (op == "!=")
        holds = !equal(actual, wanted);
    else if (op == "~=")
        holds = near(actual, wanted, tolerance);
    else if (op == "contains")
        holds = contains(actual, wanted);
    else
        holds = ordered(actual, op, wanted);
    if (holds) {
        ++passed_;
        return true;
    }
    // A false check is not an error: the line was well formed, so the reply says Failed with the
    // value found, and the function still returns true.
    l.reply.status = Reply::Status::Failed;
    l.reply.message = l.text + ": " + got(actual, whyNone);
    return true;
}

bool Console::expectRecorded(Line& l) {
    const std::string& what = l.word(1);
    auto countOf = [](const std::vector<std::string>& list, const std::string& s) {
        return int64_t(std::count(list.begin(), list.end(), s));
    };
    auto pass = [&](bool holds, const std::string& actual) {
        if (holds) {
            ++passed_;
        } else {
            l.reply.status = Reply::Status::Failed;
            l.reply.message = l.text + ": got " + actual;
        }
        return true;
    };
    if (what == "quit") {
        if (l.size() != 2) return l.error("expect quit takes nothing after it");
        return pass(Application::quitRequests() > 0, std::to_string(Application::quitRequests()));
    }
    if (l.size() < 3) return l.error("expect " + what + " needs a text after it");
    // contains is taken as a keyword when it is bare and a text follows, making four words. With
    // three words it is itself the text: expect log contains looks for a line that reads contains.
    bool hasContains = (what == "url" || what == "log" || what == "nolog") && l.size() == 4 && !l.tokens[2].quoted &&
                       l.word(2) == "contains";
    bool takesCount = what == "event" || what == "sound";
    size_t textAt = hasContains ? 3 : 2;
    if (!takesCount && l.size() > textAt + 1)
        return l.error("expect " + what + " takes one text; put it in double quotes when it has blanks");
    std::string text = l.word(textAt);
    if (what == "sound" && !l.tokens[textAt].quoted && looksLikePath(text)) {
        // A path to a clip: the clip's name.
        size_t i = textAt;
        Value clip;
        if (!operand(l, i, clip, nullptr, false)) return false;
        if (clip.isAsset())
            text = clip.asAsset()->name();
        else if (clip.isString())
            text = clip.asString();
        else
            return l.error(l.word(textAt) + " is not a clip, it is " + formatValue(clip, true));
    }
    // -1 stands for no count given, which accepts one or more. A count has to match exactly, so
    // expect event NAME 0 passes when the event was not sent at all.
    int64_t count = -1;
    if (takesCount && l.size() > 3) {
        size_t i = 3;
        Value c;
        if (!value(l, i, c)) return false;
        if (i < l.size())
            return l.error("expect " + what + " takes a name and an optional count; put a name with blanks in double quotes");
        if (!c.isInt() || c.asInt() < 0) return l.error("the count must be a whole number of at least 0, not " + formatValue(c, true));
        count = c.asInt();
    }

    auto countContaining = [&](const std::vector<std::string>& list) {
        return int64_t(std::count_if(list.begin(), list.end(),
                                     [&](const std::string& s) { return s.find(text) != std::string::npos; }));
    };
    if (what == "log" || what == "nolog") {
        int64_t n = hasContains ? countContaining(Log::recorded()) : countOf(Log::recorded(), text);
        if (what == "nolog") return pass(n == 0, std::to_string(n));
        // The text is shown when the check fails, and then n is 0, hence the fixed digit.
        return pass(n > 0, "0" + closest(text, Log::recorded()));
    }
    if (what == "event" || what == "noevent") {
        int64_t n = countOf(EventJournal::eventsSent(), text);
        if (what == "noevent") return pass(n == 0, std::to_string(n));
        return pass(count < 0 ? n > 0 : n == count,
                    std::to_string(n) + (n == 0 ? closest(text, EventJournal::eventsSent()) : ""));
    }
    if (what == "sound") {
        int64_t n = countOf(EventJournal::soundsStarted(), text);
        return pass(count < 0 ? n > 0 : n == count,
                    std::to_string(n) + (n == 0 ? closest(text, EventJournal::soundsStarted()) : ""));
    }
    // url
    auto& urls = EventJournal::urlsOpened();
    int64_t n = hasContains ? countContaining(urls) : countOf(urls, text);
    std::string opened;
    if (n == 0 && !urls.empty()) opened = " (opened: " + scriptString(urls.back()) + ")";
    return pass(n > 0, std::to_string(n) + opened);
}

// --- driving the game ---

bool Console::load(Line& l) {
    if (l.size() != 2) return l.error("load takes one scene: a name or a build position");
    const std::string& scene = l.word(1);
    Value index;
    // The log's length before the load tells afterwards whether the load wrote anything. If it
    // did, the last line is given as the reason; a line from before the load would mislead.
    size_t logged = Log::recorded().size();
    bool loaded;
    // A bare number is a build position, counted from 0; a scene whose name is a number has to be
    // quoted.
    if (!l.tokens[1].quoted && parseNumber(scene, index)) {
        int count = int(Scenes::buildList().size());
        if (!index.isInt() || index.asInt() < 0 || index.asInt() >= count)
            return l.error("no scene at build position " + scene + " (the build list has " + std::to_string(count) +
                           " scene" + (count == 1 ? "" : "s") + ")");
        loaded = Scenes::load(int(index.asInt()));
    } else {
        if (Scenes::indexOf(scene) < 0)
            return l.error("unknown scene '" + scene + "'" + didYouMean(scene, Scenes::buildList()));
        loaded = Scenes::load(scene);
    }
    if (!loaded) {
        auto& lines = Log::recorded();
        std::string why = lines.size() > logged ? lines.back() : std::string("it could not be loaded");
        return l.error("scene '" + scene + "' did not load: " + why);
    }
    frames(1);
    return true;
}

bool Console::runFrames(Line& l, bool seconds) {
    const std::string& cmd = l.word(0);
    if (l.size() < 2) return l.error(cmd + (seconds ? " needs a number of seconds" : " needs a number of frames"));
    size_t i = 1;
    Value n;
    if (!value(l, i, n)) return false;
    if (i < l.size()) return l.error("unexpected '" + l.word(i) + "' after " + cmd + " " + l.word(1));
    // frames insists on an integer, so frames 10.0 is refused, while wait takes either kind.
    if (!n.isNumber() || n.asNumber() < 0 || (!seconds && !n.isInt()))
        return l.error(cmd + (seconds ? " needs seconds (a number of at least 0), not " : " needs a whole number of frames, not ") +
                       formatValue(n, true));
    // The tiny margin keeps 0.5 s at 0.02 s a frame at 25 frames despite rounding.
    long count = seconds ? long(std::ceil(n.asNumber() / dt_ - 1e-6)) : long(n.asInt());
    // wait rounds up to whole frames: 0.51 s at 0.02 s a frame is 25.5 and runs 26. A wait of 0
    // runs none.
    frames(std::max(0L, count));
    return true;
}

bool Console::set(Line& l) {
    if (l.size() < 3) return l.error("set needs a path and a value");
    const ValuePath* p = nullptr;
    // The path is parsed first and the value read in full before anything is written, so a faulty
    // line leaves the target as it was.
    if (!pathOf(l, l.word(1), p)) return false;
    size_t i = 2;
    Value v;
    if (!value(l, i, v)) return false;
    if (i < l.size()) return l.error("unexpected '" + l.word(i) + "' after the value");
    std::string error;
    if (!writePath(*p, variables_, v, error)) return l.error(error);
    return true;
}

bool Console::let(Line& l) {
    if (l.size() < 3) return l.error("let needs a name and a value");
    std::string name = l.word(1);
    if (!name.empty() && name[0] == '$') name.erase(0, 1);
    bool valid = !name.empty() && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_');
    for (char c : name) valid = valid && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!valid) return l.error("'" + l.word(1) + "' is not a variable name (letters, digits and _)");
    size_t i = 2;
    Value v;
    if (!value(l, i, v)) return false;
    if (i < l.size()) return l.error("unexpected '" + l.word(i) + "' after the value");
    variables_[name] = std::move(v);
    return true;
}

bool Console::call(Line& l) {
    if (l.size() < 2) return l.error("call needs the path of an operation");
    const ValuePath* p = nullptr;
    if (!pathOf(l, l.word(1), p)) return false;
    std::vector<Value> args;
    // There is no step in the loop header because value moves i on, past one token or a whole sum:
    // call PATH 1 + 2 5 passes 3 and 5.
    for (size_t i = 2; i < l.size();) {
        Value v;
        if (!value(l, i, v)) return false;
        args.push_back(std::move(v));
    }
    Value result;
    std::string error;
    if (!callPath(*p, variables_, args, result, error)) return l.error(error);
    return true;
}

bool Console::click(Line& l) {
    if (l.size() != 2) return l.error("click takes the path of a button's object");
    size_t i = 1;
    Value target;
    std::string whyNone;
    if (!operand(l, i, target, &whyNone, true)) return false;
    auto fail = [&](const std::string& why) {
        l.reply.status = Reply::Status::Failed;
        l.reply.message = l.text + ": got " + why;
        return true;
    };
    // The text from got already begins with that word and a blank, four characters, which fail
    // would otherwise add a second time.
    if (target.isNone()) return fail(got(target, whyNone).substr(4));
    GameObject* o = dynamic_cast<GameObject*>(target.asObject());
    // A path that ends at a component is accepted too: the click goes to the object that carries
    // it.
    if (!o)
        if (auto* c = dynamic_cast<Component*>(target.asObject())) o = c->gameObject();
    if (!o) return l.error("click needs an object, but " + l.word(1) + " is " + formatValue(target, true));
    std::string why;
    // What the game's state prevents is a failed check, so it adds to the count of failures; a
    // press that is unavailable is an error with its own reason.
    switch (pressButton(*o, why)) {
        case ClickResult::Clicked: return true;
        case ClickResult::NotActive: return fail("not active in the hierarchy");
        case ClickResult::NotInteractable: return fail("not interactable");
        case ClickResult::NoButton: return fail("no Button on /" + o->path());
        case ClickResult::Unavailable: return l.error(why);
    }
    return true;
}

bool Console::key(Line& l) {
    if (l.size() != 2 && l.size() != 3) return l.error("key takes a key name, then down or up (or nothing: press and release)");
    const std::string& name = l.word(1);
    std::string error;
    if (!isInjectableKey(name)) return l.error("unknown key '" + name + "'" + didYouMean(name, injectableKeyNames()));
    if (l.size() == 3 && l.word(2) != "down" && l.word(2) != "up")
        return l.error("key " + name + " takes down or up, not '" + l.word(2) + "'");
    bool ok;
    // The release is requested right after the press, and && skips it when the press was refused,
    // so error keeps the first reason.
    if (l.size() == 2)
        ok = injectKey(name, true, error) && injectKey(name, false, error);
    else
        ok = injectKey(name, l.word(2) == "down", error);
    if (!ok) return l.error(error);
    return true;
}

bool Console::stick(Line& l) {
    if (l.size() < 4) return l.error("stick takes the joystick's object name, then X and Y");
    const std::string& name = l.word(1);
    size_t i = 2;
    Value x, y;
    if (!value(l, i, x) || !value(l, i, y)) return false;
    if (i < l.size()) return l.error("unexpected '" + l.word(i) + "' after X and Y");
    if (!x.isNumber() || !y.isNumber())
        return l.error("stick needs numbers for X and Y, not " + formatValue(x, true) + " and " + formatValue(y, true));
    std::string error;
    if (!holdStick(name, Vec2{float(x.asNumber()), float(y.asNumber())}, error)) return l.error(error);
    return true;
}

bool Console::prefs(Line& l) {
    if (l.size() < 2) return l.error("prefs takes clear, set KEY VALUE or delete KEY");
    const std::string& sub = l.word(1);
    if (sub == "clear") {
        if (l.size() != 2) return l.error("prefs clear takes nothing after it");
        Prefs::deleteAll();
        return true;
    }
    if (sub == "delete") {
        if (l.size() != 3) return l.error("prefs delete takes one key");
        Prefs::deleteKey(l.word(2));
        return true;
    }
    if (sub == "set") {
        if (l.size() < 4) return l.error("prefs set takes a key and a whole number");
        size_t i = 3;
        Value v;
        if (!value(l, i, v)) return false;
        if (i < l.size()) return l.error("unexpected '" + l.word(i) + "' after the value");
        // A flag is stored as 1 or 0, since the store is written through setInt.
        if (v.isBool()) v = Value(int64_t(v.asBool() ? 1 : 0));
        // The range is tested on 64 bits before the cast to 32 below: 3000000000 is refused here
        // instead of being cut down to another number.
        if (!v.isInt() || v.asInt() < INT32_MIN || v.asInt() > INT32_MAX)
            return l.error("the settings store keeps whole numbers, not " + formatValue(v, true));
        Prefs::setInt(l.word(2), int32_t(v.asInt()));
        return true;
    }
    return l.error("unknown prefs command '" + sub + "'" + didYouMean(sub, {"clear", "set", "delete"}));
}

bool Console::clear(Line& l) {
    // Shared by five commands that differ in their first word. The last branch needs no test, as
    // quits is the one word left that the command table sends here.
    const std::string& what = l.word(0);
    if (l.size() != 2 || l.word(1) != "clear") return l.error("did you mean '" + what + " clear'?");
    if (what == "log")
        Log::clearRecorded();
    else if (what == "events")
        EventJournal::clearEvents();
    else if (what == "sounds")
        EventJournal::clearSounds();
    else if (what == "urls")
        EventJournal::clearUrls();
    else
        Application::clearQuitRequests();
    return true;
}

bool Console::analytics(Line& l) {
    if (l.size() == 2 && l.word(1) == "ok") {
        EventJournal::setAnalyticsFailure({});
        return true;
    }
    if (l.size() == 3 && l.word(1) == "fail") {
        if (l.word(2).empty()) return l.error("analytics fail needs the message the sends fail with");
        EventJournal::setAnalyticsFailure(l.word(2));
        return true;
    }
    // Reached when fail has no message or is followed by several words, where missing quotes are
    // the likely cause.
    if (l.size() > 1 && l.word(1) == "fail") return l.error("analytics fail takes one message; put it in double quotes");
    return l.error("analytics takes fail TEXT or ok");
}

bool Console::platform(Line& l) {
    if (l.size() == 2 && l.word(1) == "android") {
        Application::setPlatform(Application::Platform::Android);
        return true;
    }
    if (l.size() == 2 && l.word(1) == "desktop") {
        Application::setPlatform(Application::Platform::Desktop);
        return true;
    }
    // One unknown word gets a hint with the nearest name; no word or several get the plain usage
    // line.
    if (l.size() == 2) return l.error("unknown platform '" + l.word(1) + "'" + didYouMean(l.word(1), {"android", "desktop"}) + " (android or desktop)");
    return l.error("platform takes android or desktop");
}

bool Console::print(Line& l) {
    if (l.size() < 2) return l.error("print needs a path or a value");
    size_t i = 1;
    Value v;
    std::string whyNone;
    if (!value(l, i, v, &whyNone, true)) return false;
    if (i < l.size()) return l.error("unexpected '" + l.word(i) + "' after the value");
    std::string s = formatValue(v, false);
    if (v.isNone() && !whyNone.empty()) s += " (" + whyNone + ")";
    l.reply.output.push_back(s);
    return true;
}

bool Console::screenshot(Line& l) {
    if (l.size() != 2) return l.error("screenshot takes one file name");
    std::string error;
    // Without a screenshot function, as in a headless run, the line counts as a failed check and
    // not as an error, just as when the function reports a failure.
    if (!screenshot_)
        error = "no frame (a headless run draws nothing)";
    else if (screenshot_(l.word(1), error))
        return true;
    l.reply.status = Reply::Status::Failed;
    l.reply.message = l.text + ": got " + error;
    return true;
}

}  // namespace mb
