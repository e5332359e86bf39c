#pragma once
// The animator: plays the state machine of its controller on its object. Code and scene
// bindings set its named parameters (bool, float, int, trigger) and ask for states; the states'
// clips move the parts of the model (localPosition, localEulerAngles, localScale of
// descendants), so robots walk, wheels spin and doors open without code.
//
// Each frame, in its update: a state asked for with play() is entered; the current state (and
// the one being faded to) advance by the frame's scaled time × `speed`; then the first
// transition whose conditions hold is taken (those from any state first), using up the
// triggers it tested; then the clips are applied to the model. Parts that a state stops
// animating go back to the pose they had before the animator first moved them.
//
// Clips with root motion carry the animated object on (see animation_clip.h), weighted through
// a cross-fade, while `applyRootMotion` is on.
//
// Deactivating the object resets the animator: parameters to their defaults, the default
// state, parts back to their rest pose.
//
// Paths: `:Animator.params.NAME` reads a parameter, `:Animator.state` is the full path of the
// current state of the base layer ("Base Layer.Active"); during a cross-fade that is still the
// state being left.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/anim/avatar.h"
#include "platform/anim/keyed_value.h"
#include "platform/core/component.h"

namespace mb {

class Animator : public Component {
    MB_CLASS(Animator, Component)
public:
    // Playback rate of every state (1: as authored).
    float speed = 1;
    // Clips with root motion move the object itself.
    bool applyRootMotion = true;

    const std::shared_ptr<AnimatorController>& controller() const { return controller_; }
    // A new controller starts from its default state with every parameter at its default.
    void setController(std::shared_ptr<AnimatorController> controller);
    const std::shared_ptr<Avatar>& avatar() const { return avatar_; }
    // Clips find their parts through the new avatar from the next update on.
    void setAvatar(std::shared_ptr<Avatar> avatar);

    // --- parameters (a missing name or the wrong type logs once and changes nothing) ---
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    void setFloat(const std::string& name, float value);
    // Moves the parameter toward `value` as a critically damped spring with `dampTime` seconds
    // of smoothing, one step of `deltaTime` seconds per call.
    void setFloat(const std::string& name, float value, float dampTime, float deltaTime);
    float getFloat(const std::string& name) const;
    void setInteger(const std::string& name, int value);
    int getInteger(const std::string& name) const;
    // A trigger stays set until a transition that tests it is taken (or it is reset).
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);

    // The same by identifier (stringToHash of the name), for code that keeps identifiers.
    static int stringToHash(const std::string& name) { return AnimatorController::hashOf(name); }
    void setBool(int id, bool value);
    bool getBool(int id) const;
    void setFloat(int id, float value);
    void setFloat(int id, float value, float dampTime, float deltaTime);
    float getFloat(int id) const;
    void setInteger(int id, int value);
    int getInteger(int id) const;
    void setTrigger(int id);
    void resetTrigger(int id);

    // --- states ---
    // Asks for a state by name or full path; entered from its start at the next update unless
    // it is the state already playing (or being faded to), which then goes on undisturbed.
    void play(const std::string& state);
    // "Base Layer.<state>", or "" without a controller.
    std::string statePath() const;
    std::string stateName() const;
    bool isInState(const std::string& nameOrPath) const;
    // Passes of the current state played so far (1.5: halfway through its second pass).
    float normalizedTime() const;
    bool isInTransition() const { return next_.state >= 0; }

    // The parameter as a value of its own type (none when there is no such parameter).
    KeyedValue param(const std::string& name) const;

    void update() override;
    void onDisable() override;

private:
    struct Playing {
        int state = -1;
        double elapsed = 0;  // seconds of the state's own playback (speed applied)
        bool fresh = false;  // entered, not yet advanced: events at time 0 are still due
    };
    struct Binding {
        Ref<GameObject> target;
        AnimationClip::Property property = AnimationClip::Property::LocalPosition;
        Vec3 rest;
        bool animated = false;  // written by a playing state last frame
        Vec3 a, b;
        bool hasA = false, hasB = false;
    };

    void reset();
    void restoreRestPose();
    int parameter(const std::string& name, AnimatorController::ParamType type, const char* use) const;
    int parameter(int id, AnimatorController::ParamType type, const char* use) const;
    void warnOnce(const std::string& message) const;
    void setValue(int index, double value);
    double stateSpeed(int state) const;
    // How far the state's clip carries the object between two of its playback times.
    Vec3 rootMotion(int state, double from, double to) const;
    bool conditionsHold(const AnimatorController::Transition& t) const;
    bool exitTimeReached(const AnimatorController::Transition& t, double previousNormalized) const;
    void take(const AnimatorController::Transition& t);
    void fireEvents(Playing& p, double from);
    const std::vector<int>& bindingsOf(int state);
    void applyPose();
    // The state's curves bind every binding, the i-th curve the i-th binding.
    bool bindsAllInOrder(int state, const std::vector<int>& list);
    static Vec3 read(const GameObject& o, AnimationClip::Property p);
    static void write(GameObject& o, AnimationClip::Property p, Vec3 v);

    std::shared_ptr<AnimatorController> controller_;
    std::shared_ptr<Avatar> avatar_;
    std::vector<double> values_;
    std::vector<float> dampVelocity_;
    Playing current_, next_;
    float fadeTime_ = 0, fadeDuration_ = 0;
    int requested_ = -1;
    std::vector<Binding> bindings_;
    std::vector<std::vector<int>> stateBindings_;  // per state, per curve: binding index or -1
    std::vector<std::vector<uint32_t>> stateKeys_;  // per state, per curve: the key sampled last
    std::vector<bool> stateBound_;
    // play()'s names found last, with their states in controller_ (empty: none).
    std::string playedNames_[2];
    int playedStates_[2] = {-1, -1};
    uint64_t bindEpoch_ = 0;  // counts the lists of bindings made, so that one kept answer can tell it is stale
    struct {
        int state = -1;
        uint64_t epoch = 0;
        bool holds = false;
    } inOrder_;
    mutable std::vector<std::string> warned_;
};

}  // namespace mb
