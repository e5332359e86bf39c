#pragma once
// Animator controllers: the parameters an animator offers and the state machine of its base
// layer, loaded from content/animators/NAME.json:
//
//   {"parameters": [{"name": "vertical", "type": "float"},
//                   {"name": "flymode", "type": "bool", "default": false},
//                   {"name": "fireplay", "type": "trigger"}],
//    "defaultState": "Idle",
//    "states": [
//      {"name": "Idle", "clip": "RobotIdle",
//       "transitions": [{"to": "Walk", "conditions": ["vertical > 0.1"], "duration": 0.15}]},
//      {"name": "Fire", "clip": "RobotFire", "speed": 1.5,
//       "transitions": [{"to": "Idle", "exitTime": 1}]}],
//    "anyState": [{"to": "Fire", "conditions": ["fireplay"]}]}
//
// Parameter types: "float", "int", "bool", "trigger" (default 0 / false). Conditions:
// "NAME" (a bool is true, or a trigger is set), "!NAME" (a bool is false), "NAME > X",
// "NAME < X" (floats and ints), "NAME == X", "NAME != X" (ints). All conditions of a transition
// must hold. "exitTime" (normalised time of the state, e.g. 0.9 or 1) makes the transition wait
// for that point of the state's playback; a transition needs conditions, an exit time or both.
// "duration" is the cross-fade in seconds (0: at once). A state's "speed" scales its playback;
// "speedParameter" names a float parameter that scales it further. A state without a clip
// lasts one second. Every state's full path is "Base Layer.<name>".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/reflect/asset.h"

namespace mb {

class AnimatorController : public Asset {
public:
    static constexpr const char* kAssetType = "AnimatorController";
    static constexpr const char* kLayerName = "Base Layer";

    enum class ParamType { Float, Int, Bool, Trigger };
    struct Parameter {
        std::string name;
        ParamType type = ParamType::Float;
        double defaultValue = 0;  // bools and triggers: 0 or 1
        int hash = 0;             // Animator::stringToHash(name)
    };
    enum class Test { IsTrue, IsFalse, Greater, Less, Equals, NotEqual };
    struct Condition {
        int parameter = -1;
        Test test = Test::IsTrue;
        double threshold = 0;
    };
    struct Transition {
        int to = -1;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;
        float duration = 0;  // seconds
    };
    struct State {
        std::string name;
        std::string fullPath;  // "Base Layer.<name>"
        std::shared_ptr<AnimationClip> clip;
        float speed = 1;
        int speedParameter = -1;
        std::vector<Transition> transitions;
        // Seconds one pass of the state lasts at speed 1.
        float length() const { return clip ? clip->length : 1.0f; }
        bool loops() const { return clip && clip->loop; }
    };

    explicit AnimatorController(std::string name) : Asset(std::move(name)) {}

    // The identifier code may keep for a parameter name instead of the name (32-bit FNV-1a).
    static int hashOf(std::string_view name);

    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> anyState;  // tried before the current state's own, in order
    int defaultState = 0;

    int parameterIndex(std::string_view name) const;
    int parameterIndex(int hash) const;
    // By name ("Active") or full path ("Base Layer.Active"); -1 when there is none.
    int stateIndex(std::string_view nameOrPath) const;
};

std::shared_ptr<AnimatorController> loadAnimatorController(const std::string& name, std::string& error);
bool parseAnimatorController(const std::string& fileName, const std::string& text, const std::string& name,
                             std::shared_ptr<AnimatorController>& out, std::string& error);

}  // namespace mb
