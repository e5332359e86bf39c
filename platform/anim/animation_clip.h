#pragma once
// Animation clips: curves that move parts of a model over time (a robot's legs, a spinning
// wheel, a door), and events that call an operation on the animated object at a moment of
// the clip. An animator plays them through the states of its controller.
//
// content/animations/NAME.json:
//   {"length": 1.0, "loop": true,
//    "curves": [{"path": "WheelLeft", "property": "localEulerAngles",
//                "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [360, 0, 0]}]}],
//    "events": [{"time": 1.0, "op": "StartDemonstration"}]}
// "path" names a descendant of the animator's object ("" is the object itself); "property" is
// "localPosition", "localEulerAngles" or "localScale"; "interpolation" is "linear" (default),
// "smooth" (eases in and out of each key) or "step" (holds each key). Angles interpolate as
// numbers, so 0 to 360 is one whole turn. "length" defaults to the time of the last key.
// With "additive": true the values are offsets from the pose the part has in the scene
// (positions and angles are added, scales multiply), so one walk fits however a model is built.
// "rootMotion": [x, y, z] is how far the clip carries the animated object itself per second of
// playback, in the object's own frame (a walk moves its walker on; the faster the state plays,
// the faster it goes); a clip that does not loop carries it only while it plays.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/vec.h"
#include "platform/reflect/asset.h"
#include "platform/reflect/value.h"

namespace mb {

class AnimationClip : public Asset {
public:
    static constexpr const char* kAssetType = "AnimationClip";

    enum class Property { LocalPosition, LocalEulerAngles, LocalScale };
    enum class Interpolation { Linear, Smooth, Step };
    struct Key {
        float time = 0;
        Vec3 value;
    };
    struct Curve {
        std::string path;
        Property property = Property::LocalPosition;
        Interpolation interpolation = Interpolation::Linear;
        std::vector<Key> keys;  // at least one, in increasing time
    };
    // Sent to the animated object (every component that has the operation) when playback passes `time`.
    struct Event {
        float time = 0;
        std::string op;
        Value argument;
    };

    explicit AnimationClip(std::string name) : Asset(std::move(name)) {}

    float length = 1;  // seconds; never below a millisecond
    bool loop = false;
    bool additive = false;
    Vec3 rootMotion;  // units per second of playback, in the animated object's own frame
    std::vector<Curve> curves;
    std::vector<Event> events;  // in increasing time

    // The curve's value at `time` seconds; before the first key and after the last the end keys hold.
    static Vec3 sample(const Curve& curve, float time);
    // The same, starting from the key pair `hint` held last time (the key before `time`) and
    // leaving there the one it used: playback moves on a key at a time, so a sample seldom
    // has to search. Any hint gives the same value.
    static Vec3 sample(const Curve& curve, float time, uint32_t& hint);
    // The value a curve's sample gives a part whose own pose is `rest`.
    Vec3 apply(const Curve& curve, Vec3 sampled, Vec3 rest) const;
};

// The clip in content/animations/NAME.json (read once, then kept); null with the reason.
std::shared_ptr<AnimationClip> loadAnimationClip(const std::string& name, std::string& error);
// The reader on text already in memory; `fileName` names it in errors.
bool parseAnimationClip(const std::string& fileName, const std::string& text, const std::string& name,
                        std::shared_ptr<AnimationClip>& out, std::string& error);

}  // namespace mb
