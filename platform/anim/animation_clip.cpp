/*
 * Reads animation clips from JSON text and computes the value of their curves at a given time.
 * parseAnimationClip builds a clip through readCurve and readEvent, which stop at the first
 * problem and leave its message in the shared DataFile. The checks made there, at least one key
 * per curve and strictly increasing times, are what sample relies on when playing. Loaded clips
 * are kept in one library, which serves both loadAnimationClip and the asset loader registered at
 * startup.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>

#include "platform/anim/data_file.h"

namespace mb {

Vec3 AnimationClip::sample(const Curve& curve, float time) {
    // A throwaway hint: with no memory of the last pair, a time beyond the second pair costs a
    // search on each call.
    uint32_t hint = 0;
    return sample(curve, time, hint);
}

Vec3 AnimationClip::sample(const Curve& curve, float time, uint32_t& hint) {
    const auto& keys = curve.keys;
    // The reader refuses a curve without keys, so this covers curves built in code; front and back
    // would be invalid on an empty list.
    if (keys.empty()) return {};
    // After these two tests the time lies strictly between the first and last key, so there are at
    // least two keys and a surrounding pair exists. A curve with a single key always returns here.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The pair (a, a + 1) with a's time <= time < the next one's: the hint, the pair after it
    // (playback went on), else a search.
    size_t a = hint;
    // The bounds test makes any hint usable, even one left by a longer curve. The range is half
    // open: a time exactly on a key belongs to the pair that starts there, so a Step curve changes
    // at the key's own time.
    auto holds = [&](size_t i) { return i + 1 < keys.size() && keys[i].time <= time && time < keys[i + 1].time; };
    if (!holds(a)) {
        // With keys at 0, 1, 2 and 3 and hint 0, time 1.5 is found here as pair 1. Time 2.5 fails
        // both tests and goes to the search.
        if (holds(a + 1)) {
            ++a;
        } else {
            auto next =
                std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
            // upper_bound gives the first key later than the time, and the pair starts one before
            // it: for 2.5 in the example that is key 3, so a is 2. The end tests above rule out
            // the first key and the end of the list, so neither the subtraction nor a + 1 leaves
            // the range.
            a = size_t(next - keys.begin()) - 1;
        }
        hint = uint32_t(a);
    }
    const Key& b = keys[a + 1];
    const Key& k = keys[a];
    if (curve.interpolation == Interpolation::Step) return k.value;
    float span = b.time - k.time;
    // Ordered keys give a positive span here; the fallback avoids a division by zero.
    float t = span > 0 ? (time - k.time) / span : 1.0f;
    // Eases in and out with zero slope at both keys: t = 0.25 becomes 0.0625 * 2.5 = 0.15625,
    // while 0.5 stays 0.5.
    if (curve.interpolation == Interpolation::Smooth) t = t * t * (3 - 2 * t);
    // t is already between 0 and 1, so no clamping is needed.
    return lerpUnclamped(k.value, b.value, t);
}

Vec3 AnimationClip::apply(const Curve& curve, Vec3 sampled, Vec3 rest) const {
    if (!additive) return sampled;
    // Scales multiply, so a sample of 1 leaves the part unchanged, whereas for positions and
    // angles the neutral sample is 0. A rest scale of 2 with a sample of 1.5 gives 3.
    if (curve.property == Property::LocalScale) return scale(rest, sampled);
    return rest + sampled;
}

namespace {

// On failure the curve may be partly filled, and the caller drops it. On success it has at least
// one key, the first at time 0 or later.
bool readCurve(DataFile& f, const DataJson& j, const std::string& place, AnimationClip::Curve& curve) {
    if (!f.object(j, place, "a curve")) return false;
    // Unknown keys are an error, so a misspelt "interpolation" is reported instead of quietly
    // leaving the curve linear.
    if (!f.onlyKeys(j, place, {"path", "property", "interpolation", "keys"}, "a curve")) return false;
    if (!j.contains("path")) return f.fail(place, "a curve needs a \"path\" (\"\" for the animated object itself)");
    if (!f.string(j["path"], DataFile::at(place, "path"), curve.path)) return false;

    std::string property;
    if (!j.contains("property")) return f.fail(place, "a curve needs a \"property\"");
    if (!f.string(j["property"], DataFile::at(place, "property"), property)) return false;
    if (property == "localPosition")
        curve.property = AnimationClip::Property::LocalPosition;
    else if (property == "localEulerAngles")
        curve.property = AnimationClip::Property::LocalEulerAngles;
    else if (property == "localScale")
        curve.property = AnimationClip::Property::LocalScale;
    else
        return f.fail(DataFile::at(place, "property"),
                      "unknown property '" + property + "' (curves drive localPosition, localEulerAngles or localScale)");

    // Optional: when absent, the curve keeps the Linear default of its type.
    if (j.contains("interpolation")) {
        std::string how;
        if (!f.string(j["interpolation"], DataFile::at(place, "interpolation"), how)) return false;
        if (how == "linear")
            curve.interpolation = AnimationClip::Interpolation::Linear;
        else if (how == "smooth")
            curve.interpolation = AnimationClip::Interpolation::Smooth;
        else if (how == "step")
            curve.interpolation = AnimationClip::Interpolation::Step;
        else
            return f.fail(DataFile::at(place, "interpolation"),
                          "unknown interpolation '" + how + "' (linear, smooth or step)");
    }

    std::string keysAt = DataFile::at(place, "keys");
    // An empty list is refused because parseAnimationClip later reads the last key of each curve
    // without checking. The presence test must stay first, ahead of the lookups by name.
    if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
        return f.fail(keysAt, "expected a list of keys [{\"time\": t, \"value\": [x, y, z]}, ...], at least one");
    for (size_t i = 0; i < j["keys"].size(); ++i) {
        const DataJson& k = j["keys"][i];
        std::string here = DataFile::at(keysAt, i);
        if (!f.object(k, here, "a key {\"time\", \"value\"}") || !f.onlyKeys(k, here, {"time", "value"}, "a key"))
            return false;
        if (!k.contains("time") || !k.contains("value")) return f.fail(here, "a key needs a \"time\" and a \"value\"");
        AnimationClip::Key key;
        if (!f.number(k["time"], DataFile::at(here, "time"), key.time)) return false;
        if (!f.vec3(k["value"], DataFile::at(here, "value"), key.value)) return false;
        if (key.time < 0) return f.fail(DataFile::at(here, "time"), "a key's time cannot be negative");
        // Equal times are refused too: 0, 0.5, 0.5 fails at the third key. This keeps every pair's
        // span above zero and the list fit for a binary search.
        if (!curve.keys.empty() && key.time <= curve.keys.back().time)
            return f.fail(DataFile::at(here, "time"), "keys must be in increasing time (the key before is at " +
                                                          toString(Value(curve.keys.back().time)) + ")");
        curve.keys.push_back(key);
    }
    return true;
}

// Checks only what an event shows by itself. Its place within the clip and its order among the
// others are checked by the caller, which knows the length and the previous event.
bool readEvent(DataFile& f, const DataJson& j, const std::string& place, AnimationClip::Event& event) {
    if (!f.object(j, place, "an event {\"time\", \"op\"}")) return false;
    if (!f.onlyKeys(j, place, {"time", "op", "arg"}, "an event")) return false;
    if (!j.contains("time") || !j.contains("op")) return f.fail(place, "an event needs a \"time\" and an \"op\"");
    if (!f.number(j["time"], DataFile::at(place, "time"), event.time)) return false;
    if (!f.string(j["op"], DataFile::at(place, "op"), event.op)) return false;
    if (event.op.empty()) return f.fail(DataFile::at(place, "op"), "the operation name is empty");
    if (j.contains("arg")) {
        const DataJson& a = j["arg"];
        std::string argAt = DataFile::at(place, "arg");
        // The integer test has to come before the general number test, which integers also pass;
        // otherwise 3 would arrive as a double instead of an int64_t. Without "arg" the argument
        // stays a default Value.
        if (a.is_boolean())
            event.argument = Value(a.get<bool>());
        else if (a.is_number_integer())
            event.argument = Value(a.get<int64_t>());
        else if (a.is_number())
            event.argument = Value(a.get<double>());
        else if (a.is_string())
            event.argument = Value(a.get<std::string>());
        else
            return f.fail(argAt, "an event's argument is a number, a string, true or false");
    }
    return true;
}

}  // namespace

// Assigns out only after everything has been read, so a failed parse leaves the caller's pointer
// untouched; error is written only on failure.
bool parseAnimationClip(const std::string& fileName, const std::string& text, const std::string& name,
                        std::shared_ptr<AnimationClip>& out, std::string& error) {
    DataFile f(fileName);
    DataJson doc;
    // Copies the message out of f, which is local and gone once the function returns.
    auto done = [&](bool ok) {
        if (!ok) error = f.error;
        return ok;
    };
    if (!f.parse(text, doc)) return done(false);
    if (!f.object(doc, "", "an animation clip")) return done(false);
    // "about" is accepted but never read, which leaves room for a note in the data.
    if (!f.onlyKeys(doc, "", {"about", "length", "loop", "additive", "rootMotion", "curves", "events"}, "an animation clip")) return done(false);

    auto clip = std::make_shared<AnimationClip>(name);
    if (doc.contains("loop") && !f.boolean(doc["loop"], "/loop", clip->loop)) return done(false);
    if (doc.contains("additive") && !f.boolean(doc["additive"], "/additive", clip->additive)) return done(false);
    if (doc.contains("rootMotion") && !f.vec3(doc["rootMotion"], "/rootMotion", clip->rootMotion)) return done(false);
    if (doc.contains("curves")) {
        if (!doc["curves"].is_array()) return done(f.fail("/curves", "expected a list of curves"));
        for (size_t i = 0; i < doc["curves"].size(); ++i) {
            AnimationClip::Curve curve;
            if (!readCurve(f, doc["curves"][i], DataFile::at("/curves", i), curve)) return done(false);
            clip->curves.push_back(std::move(curve));
        }
    }
    // Latest key time over all curves; back() is enough because keys are in order. It must follow
    // the curves and precede the length, just as the events must follow the length. Curves ending
    // at 0.8 and 1.2 give 1.2: a "length" of 1.0 is then refused, and an absent one becomes 1.2.
    float lastKey = 0;
    for (auto& c : clip->curves) lastKey = std::max(lastKey, c.keys.back().time);
    if (doc.contains("length")) {
        if (!f.number(doc["length"], "/length", clip->length)) return done(false);
        if (clip->length <= 0) return done(f.fail("/length", "a clip's length must be above 0"));
        if (clip->length < lastKey)
            return done(f.fail("/length", "the clip is shorter than its last key (at " + toString(Value(lastKey)) + ")"));
    } else {
        // With no curves, or only keys at time 0, there is nothing to derive a length from.
        if (lastKey <= 0) return done(f.fail("", "a clip needs a \"length\" when no key is after time 0"));
        clip->length = lastKey;
    }
    // Raises a tiny positive length such as 0.0004 to the minimum; events are checked against the
    // raised value.
    clip->length = std::max(clip->length, 0.001f);
    if (doc.contains("events")) {
        if (!doc["events"].is_array()) return done(f.fail("/events", "expected a list of events"));
        for (size_t i = 0; i < doc["events"].size(); ++i) {
            AnimationClip::Event event;
            std::string here = DataFile::at("/events", i);
            if (!readEvent(f, doc["events"][i], here, event)) return done(false);
            // Both ends count as inside, so an event may sit exactly at the clip's end.
            if (event.time < 0 || event.time > clip->length)
                return done(f.fail(DataFile::at(here, "time"), "an event's time must be within the clip (0 to " +
                                                                     toString(Value(clip->length)) + ")"));
            // Unlike keys, events may share a time; they then keep the order they have in the
            // file.
            if (!clip->events.empty() && event.time < clip->events.back().time)
                return done(f.fail(DataFile::at(here, "time"), "events must be in increasing time"));
            clip->events.push_back(std::move(event));
        }
    }
    out = std::move(clip);
    return true;
}

namespace {
DataLibrary<AnimationClip>& library() {
    // Created on first use, so it is ready even if another file's static initializer asks for it,
    // and never deleted, so it stays usable during shutdown.
    static auto* lib = new DataLibrary<AnimationClip>("animations", &parseAnimationClip);
    return *lib;
}

// The bool exists only so that the lambda runs during static initialization and registers the
// loader without an explicit call.
const bool registered = [] {
    Assets::registerLoader(AnimationClip::kAssetType,
                           [](const std::string& name, std::string& error) -> std::shared_ptr<Asset> {
                               return library().load(name, error);
                           });
    // Clearing drops the library's own references; a clip still held through a shared_ptr
    // elsewhere stays alive, and the next load by name reads it anew.
    Assets::onClear([] { library().clear(); });
    return true;
}();
}  // namespace

std::shared_ptr<AnimationClip> loadAnimationClip(const std::string& name, std::string& error) {
    return library().load(name, error);
}

}  // namespace mb
