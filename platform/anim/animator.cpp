/*
 * Plays a controller's state machine on a game object and writes the resulting pose to its parts.
 * Parameter values sit in values_, index for index with the controller's parameters; setters write
 * them and transition conditions read them. A play() request waits until update(), which enters
 * it, advances playback, applies root motion, picks a transition and poses the model. Curves are
 * matched to objects per state, and states that move the same property of the same object share
 * one entry in bindings_, which holds its rest value. reset() sizes the per-state and
 * per-parameter lists, so it has to run after controller_ changes.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/base/log.h"
#include "platform/core/class_builder.h"
#include "platform/time/clock.h"

namespace mb {

using Controller = AnimatorController;
using ParamType = Controller::ParamType;

namespace {
const char* typeName(ParamType t) {
    switch (t) {
        case ParamType::Float: return "float";
        case ParamType::Int: return "int";
        case ParamType::Bool: return "bool";
        case ParamType::Trigger: return "trigger";
    }
    return "?";
}
}  // namespace

// --- controller and avatar ---

void Animator::setController(std::shared_ptr<AnimatorController> controller) {
    // The rest values live in bindings_, so the parts are put back before that list is cleared.
    restoreRestPose();
    controller_ = std::move(controller);
    // The kept names map to state indices of the old controller; left in place, a later play()
    // could enter the wrong state.
    for (auto& name : playedNames_) name.clear();
    bindings_.clear();
    stateBindings_.clear();
    stateKeys_.clear();
    stateBound_.clear();
    reset();
}

void Animator::setAvatar(std::shared_ptr<Avatar> avatar) {
    if (avatar == avatar_) return;
    // The old model's parts keep the pose they have; the new model's are bound afresh.
    avatar_ = std::move(avatar);
    // The lists in stateBindings_ still index the vector emptied here. Dropping the stateBound_
    // flags makes bindingsOf() rebuild a list before it is used. Playback and parameters go on as
    // they were.
    bindings_.clear();
    std::fill(stateBound_.begin(), stateBound_.end(), false);
}

// Also drops a waiting play() request. bindings_ is left alone: after a disable, bindingsOf()
// finds the same object and property again and keeps the rest value captured the first time.
void Animator::reset() {
    values_.clear();
    dampVelocity_.clear();
    current_ = {};
    next_ = {};
    requested_ = -1;
    fadeTime_ = fadeDuration_ = 0;
    if (!controller_) return;
    for (auto& p : controller_->parameters) values_.push_back(p.defaultValue);
    dampVelocity_.assign(values_.size(), 0);
    current_ = {controller_->defaultState, 0, true};
    stateBindings_.assign(controller_->states.size(), {});
    stateBound_.assign(controller_->states.size(), false);
}

// Writes back just the bindings flagged as animated, then drops the flag, so a second call does
// not overwrite a pose that other code has set since.
void Animator::restoreRestPose() {
    for (auto& b : bindings_) {
        if (b.animated && b.target) write(*b.target, b.property, b.rest);
        b.animated = false;
    }
}

void Animator::onDisable() {
    restoreRestPose();
    reset();
}

// --- parameters ---

void Animator::warnOnce(const std::string& message) const {
    // Messages are compared by their full text, so one wrong name asked for in each frame logs
    // once, while another name logs separately. reset() and setController() do not empty the list.
    if (std::find(warned_.begin(), warned_.end(), message) != warned_.end()) return;
    warned_.push_back(message);
    mb::log("Animator on '" + (gameObject() ? gameObject()->name : std::string()) + "': " + message);
}

// Returns an index that fits both controller_->parameters and values_, or -1 after a warning.
// Getters turn -1 into false or 0 and setValue() ignores it, so callers need no check of their
// own.
int Animator::parameter(const std::string& name, ParamType type, const char* use) const {
    if (!controller_) {
        warnOnce("has no controller (" + std::string(use) + " '" + name + "')");
        return -1;
    }
    int i = controller_->parameterIndex(name);
    if (i < 0) {
        warnOnce("parameter '" + name + "' does not exist");
        return -1;
    }
    ParamType actual = controller_->parameters[size_t(i)].type;
    // A trigger is a bool that transitions clear, so bool access works on it too.
    bool fits = actual == type || (type == ParamType::Bool && actual == ParamType::Trigger);
    if (!fits) {
        warnOnce("parameter '" + name + "' is a " + typeName(actual) + ", not a " + typeName(type));
        return -1;
    }
    return i;
}

int Animator::parameter(int id, ParamType type, const char* use) const {
    if (!controller_) {
        warnOnce("has no controller (" + std::string(use) + " of parameter " + std::to_string(id) + ")");
        return -1;
    }
    int i = controller_->parameterIndex(id);
    if (i < 0) {
        warnOnce("no parameter has the identifier " + std::to_string(id));
        return -1;
    }
    // Goes on by name so that the type check and its message stay in one place.
    return parameter(controller_->parameters[size_t(i)].name, type, use);
}

// Values of every type are stored as double: a bool or trigger as 1 or 0, and an int without loss,
// so == conditions on ints compare exactly.
void Animator::setValue(int index, double value) {
    if (index >= 0) values_[size_t(index)] = value;
}

void Animator::setBool(const std::string& name, bool value) { setValue(parameter(name, ParamType::Bool, "setBool"), value ? 1 : 0); }
bool Animator::getBool(const std::string& name) const {
    int i = parameter(name, ParamType::Bool, "getBool");
    return i >= 0 && values_[size_t(i)] != 0;
}
void Animator::setFloat(const std::string& name, float value) { setValue(parameter(name, ParamType::Float, "setFloat"), value); }
void Animator::setFloat(const std::string& name, float value, float dampTime, float deltaTime) {
    int i = parameter(name, ParamType::Float, "setFloat");
    if (i < 0) return;
    // Without smoothing the value is set at once. The velocity is zeroed too, or a later damped
    // call would start with the speed left from an earlier approach.
    if (dampTime <= 0) {
        values_[size_t(i)] = value;
        dampVelocity_[size_t(i)] = 0;
        return;
    }
    float current = float(values_[size_t(i)]);
    // The velocity is kept per parameter between calls, which joins the small steps into one
    // smooth motion. Two calls in one frame with the full deltaTime move the value two steps.
    values_[size_t(i)] = smoothDamp(current, value, dampVelocity_[size_t(i)], dampTime, deltaTime);
}
float Animator::getFloat(const std::string& name) const {
    int i = parameter(name, ParamType::Float, "getFloat");
    return i >= 0 ? float(values_[size_t(i)]) : 0.0f;
}
void Animator::setInteger(const std::string& name, int value) { setValue(parameter(name, ParamType::Int, "setInteger"), value); }
int Animator::getInteger(const std::string& name) const {
    int i = parameter(name, ParamType::Int, "getInteger");
    return i >= 0 ? int(values_[size_t(i)]) : 0;
}
void Animator::setTrigger(const std::string& name) { setValue(parameter(name, ParamType::Trigger, "setTrigger"), 1); }
void Animator::resetTrigger(const std::string& name) { setValue(parameter(name, ParamType::Trigger, "resetTrigger"), 0); }

void Animator::setBool(int id, bool value) { setValue(parameter(id, ParamType::Bool, "setBool"), value ? 1 : 0); }
bool Animator::getBool(int id) const {
    int i = parameter(id, ParamType::Bool, "getBool");
    return i >= 0 && values_[size_t(i)] != 0;
}
void Animator::setFloat(int id, float value) { setValue(parameter(id, ParamType::Float, "setFloat"), value); }
void Animator::setFloat(int id, float value, float dampTime, float deltaTime) {
    int i = parameter(id, ParamType::Float, "setFloat");
    if (i >= 0) setFloat(controller_->parameters[size_t(i)].name, value, dampTime, deltaTime);
}
float Animator::getFloat(int id) const {
    int i = parameter(id, ParamType::Float, "getFloat");
    return i >= 0 ? float(values_[size_t(i)]) : 0.0f;
}
void Animator::setInteger(int id, int value) { setValue(parameter(id, ParamType::Int, "setInteger"), value); }
int Animator::getInteger(int id) const {
    int i = parameter(id, ParamType::Int, "getInteger");
    return i >= 0 ? int(values_[size_t(i)]) : 0;
}
void Animator::setTrigger(int id) { setValue(parameter(id, ParamType::Trigger, "setTrigger"), 1); }
void Animator::resetTrigger(int id) { setValue(parameter(id, ParamType::Trigger, "resetTrigger"), 0); }

// Unlike the getters, this neither checks a type nor warns: a missing parameter gives an empty
// KeyedValue. A trigger reads as true while it is set and not yet used up.
KeyedValue Animator::param(const std::string& name) const {
    if (!controller_) return {};
    int i = controller_->parameterIndex(name);
    if (i < 0) return {};
    double v = values_[size_t(i)];
    switch (controller_->parameters[size_t(i)].type) {
        case ParamType::Float: return {Value(float(v))};
        case ParamType::Int: return {Value(int64_t(v))};
        case ParamType::Bool:
        case ParamType::Trigger: return {Value(v != 0)};
    }
    return {};
}

// --- states ---

void Animator::play(const std::string& state) {
    if (!controller_) {
        warnOnce("has no controller (play '" + state + "')");
        return;
    }
    // The last two names asked for are kept with their states: walkers that pause and go on
    // ask for their idle and walk states by name every frame.
    int s = -1;
    // A hit leaves the slots as they are, so two names asked for in turn both keep hitting; a
    // third name that is found moves slot 0 to slot 1. An empty slot is skipped, as its stored
    // index means nothing.
    if (!playedNames_[0].empty() && playedNames_[0] == state) {
        s = playedStates_[0];
    } else if (!playedNames_[1].empty() && playedNames_[1] == state) {
        s = playedStates_[1];
    } else {
        s = controller_->stateIndex(state);
        if (s >= 0) {
            playedNames_[1] = std::move(playedNames_[0]);
            playedStates_[1] = playedStates_[0];
            playedNames_[0] = state;
            playedStates_[0] = s;
        }
    }
    if (s < 0) {
        warnOnce("no state named '" + state + "'");
        return;
    }
    // Just recorded here; of two requests before an update, the later one wins.
    requested_ = s;
}

std::string Animator::statePath() const {
    return controller_ && current_.state >= 0 ? controller_->states[size_t(current_.state)].fullPath : std::string();
}

std::string Animator::stateName() const {
    return controller_ && current_.state >= 0 ? controller_->states[size_t(current_.state)].name : std::string();
}

// During a cross-fade this is true for the state being left and becomes true for the target when
// the fade is over.
bool Animator::isInState(const std::string& nameOrPath) const {
    return controller_ && current_.state >= 0 && controller_->stateIndex(nameOrPath) == current_.state;
}

float Animator::normalizedTime() const {
    if (!controller_ || current_.state < 0) return 0;
    return float(current_.elapsed / controller_->states[size_t(current_.state)].length());
}

// Three factors multiply: a state speed of 1.5, a parameter at 0.5 and an animator speed of 2 play
// at 1.5. A negative product makes elapsed run backwards.
double Animator::stateSpeed(int state) const {
    const auto& s = controller_->states[size_t(state)];
    double factor = s.speedParameter >= 0 ? values_[size_t(s.speedParameter)] : 1.0;
    return double(s.speed) * factor * double(speed);
}

Vec3 Animator::rootMotion(int state, double from, double to) const {
    const auto& s = controller_->states[size_t(state)];
    if (!s.clip || s.clip->rootMotion == Vec3::zero()) return {};
    // A clip that does not loop stops carrying the object at its end: with a length of 1, a step
    // from 0.9 to 1.1 counts as 0.1, and one from 1.1 to 1.3 as 0.
    if (!s.loops()) {
        from = std::min(from, double(s.clip->length));
        to = std::min(to, double(s.clip->length));
    }
    return s.clip->rootMotion * float(to - from);
}

// An empty list holds, which is how a transition with just an exit time gets taken.
bool Animator::conditionsHold(const Controller::Transition& t) const {
    for (auto& c : t.conditions) {
        double v = values_[size_t(c.parameter)];
        bool ok = false;
        switch (c.test) {
            case Controller::Test::IsTrue: ok = v != 0; break;
            case Controller::Test::IsFalse: ok = v == 0; break;
            case Controller::Test::Greater: ok = v > c.threshold; break;
            case Controller::Test::Less: ok = v < c.threshold; break;
            case Controller::Test::Equals: ok = v == c.threshold; break;
            case Controller::Test::NotEqual: ok = v != c.threshold; break;
        }
        if (!ok) return false;
    }
    return true;
}

// An exit time of 1 or more waits until the state has played that far. Below 1, a looping
// state offers the transition at that point of each pass (0.9, 1.9, ...), so a condition that
// comes true mid-pass waits for the next one.
bool Animator::exitTimeReached(const Controller::Transition& t, double previousNormalized) const {
    if (!t.hasExitTime) return true;
    double now = current_.elapsed / controller_->states[size_t(current_.state)].length();
    if (t.exitTime >= 1 || !controller_->states[size_t(current_.state)].loops()) return now >= t.exitTime;
    // The second test catches a frame that steps over the exit point: with an exit time of 0.9,
    // going from 0.85 to 1.05 leaves a fraction of 0.05, but the pass number rose from 0 to 1.
    return now - std::floor(now) >= t.exitTime || std::floor(now) > std::floor(previousNormalized);
}

void Animator::take(const Controller::Transition& t) {
    // Triggers that this transition did not test stay set, and bools keep their value.
    for (auto& c : t.conditions)
        if (controller_->parameters[size_t(c.parameter)].type == ParamType::Trigger) values_[size_t(c.parameter)] = 0;
    // No duration means a cut: the target's start is posed in this same update. Otherwise the
    // target waits in next_ at weight 0 until the following update advances the fade.
    if (t.duration <= 0) {
        current_ = {t.to, 0, true};
        next_ = {};
        return;
    }
    next_ = {t.to, 0, true};
    fadeTime_ = 0;
    fadeDuration_ = t.duration;
}

// Events whose time playback passed in (from, p.elapsed] of the state's own seconds; an event
// at the very start fires with the first step after the state was entered.
void Animator::fireEvents(Playing& p, double from) {
    // Taken before the early returns, so an event at time 0 is due in the first step and not again
    // later.
    bool entering = std::exchange(p.fresh, false);
    const auto& s = controller_->states[size_t(p.state)];
    if (!s.clip || s.clip->events.empty() || !gameObject()) return;
    double length = s.clip->length;
    double to = p.elapsed;
    if (!s.loops()) {
        // Capping at the length keeps a finished clip quiet: with a length of 1, the step from 0.9
        // to 1.1 fires an event at 1, and the next step, starting at 1.1, finds none.
        to = std::min(to, length);
        for (auto& e : s.clip->events)
            if ((e.time > from || (entering && e.time == 0)) && e.time <= to) gameObject()->sendMessage(e.op, e.argument);
        return;
    }
    // Paused or backward playback passes no events, though a state just entered may still owe the
    // one at time 0.
    if (to <= from && !entering) return;
    // At most a hundred passes per frame: a huge step must not stall the frame.
    int64_t first = int64_t(std::floor(from / length));
    int64_t last = std::min<int64_t>(int64_t(std::floor(to / length)), first + 100);
    for (int64_t pass = first; pass <= last; ++pass)
        for (auto& e : s.clip->events) {
            // With a length of 2, a step from 1.5 to 2.5 covers passes 0 and 1. An event at 0.25
            // lies outside the step in pass 0 but falls at 2.25 in pass 1, so it fires once.
            double at = double(pass) * length + e.time;
            if ((at > from || (entering && at == 0)) && at <= to) gameObject()->sendMessage(e.op, e.argument);
        }
}

void Animator::update() {
    if (!controller_ || current_.state < 0) return;
    const auto& states = controller_->states;

    // 1. a state asked for since the last update
    if (requested_ >= 0) {
        int s = std::exchange(requested_, -1);
        // Asking for the fade's target ends the fade at once and keeps the time the target has
        // played; asking for the state being left cancels the fade. A different state is cut to,
        // with no fade.
        if (s == next_.state) {
            current_ = next_;
            next_ = {};
        } else if (s == current_.state) {
            next_ = {};
        } else {
            current_ = {s, 0, true};
            next_ = {};
        }
    }

    // 2. playback
    double dt = Time::deltaTime();
    double before = current_.elapsed;
    double beforeNormalized = before / states[size_t(current_.state)].length();
    current_.elapsed += dt * stateSpeed(current_.state);
    Vec3 carried = rootMotion(current_.state, before, current_.elapsed);
    fireEvents(current_, before);
    if (next_.state >= 0) {
        double nextBefore = next_.elapsed;
        next_.elapsed += dt * stateSpeed(next_.state);
        fireEvents(next_, nextBefore);
        // The fade follows the animator's speed but not the states' own: at speed 2, a fade of 0.5
        // takes 0.25 seconds of frame time. The weight is taken after the advance, so 0.1 into a
        // fade of 0.25 gives 0.4.
        fadeTime_ += float(dt * speed);
        float w = fadeDuration_ > 0 ? clamp01(fadeTime_ / fadeDuration_) : 1.0f;
        carried = lerp(carried, rootMotion(next_.state, nextBefore, next_.elapsed), w);
        if (fadeTime_ >= fadeDuration_) {
            current_ = next_;
            next_ = {};
            // exitTimeReached() compares pass numbers of a single state. Left at the old state's
            // value, say 0.5 while the new state is at 2.1, it would look as if a pass had just
            // ended.
            beforeNormalized = current_.elapsed / states[size_t(current_.state)].length();
        }
    }

    if (applyRootMotion && carried != Vec3::zero()) gameObject()->translate(carried, Space::Self);

    // 3. transitions (a cross-fade under way is not interrupted)
    if (next_.state < 0) {
        const Controller::Transition* chosen = nullptr;
        // The first match wins, in list order. The current state is ruled out as a target, or a
        // condition that stays true would keep restarting it.
        for (auto& t : controller_->anyState)
            if (t.to != current_.state && conditionsHold(t)) {
                chosen = &t;
                break;
            }
        if (!chosen)
            for (auto& t : states[size_t(current_.state)].transitions)
                if (exitTimeReached(t, beforeNormalized) && conditionsHold(t)) {
                    chosen = &t;
                    break;
                }
        if (chosen) take(*chosen);
    }

    // 4. the pose
    applyPose();
}

// --- the pose ---

Vec3 Animator::read(const GameObject& o, AnimationClip::Property p) {
    switch (p) {
        case AnimationClip::Property::LocalPosition: return o.localPosition();
        case AnimationClip::Property::LocalEulerAngles: return o.localEulerAngles();
        case AnimationClip::Property::LocalScale: return o.localScale();
    }
    return {};
}

void Animator::write(GameObject& o, AnimationClip::Property p, Vec3 v) {
    switch (p) {
        case AnimationClip::Property::LocalPosition: o.setLocalPosition(v); break;
        case AnimationClip::Property::LocalEulerAngles: o.setLocalEulerAngles(v); break;
        case AnimationClip::Property::LocalScale: o.setLocalScale(v); break;
    }
}

// Gives one entry per curve, so list[i] belongs to clip->curves[i]. The call may grow bindings_,
// so references into that vector have to be taken after it.
const std::vector<int>& Animator::bindingsOf(int state) {
    auto& list = stateBindings_[size_t(state)];
    if (stateBound_[size_t(state)]) return list;
    stateBound_[size_t(state)] = true;
    ++bindEpoch_;
    list.clear();
    const auto& s = controller_->states[size_t(state)];
    stateKeys_.resize(stateBindings_.size());
    stateKeys_[size_t(state)].assign(s.clip ? s.clip->curves.size() : 0, 0);
    if (!s.clip) return list;
    for (auto& curve : s.clip->curves) {
        std::string path = avatar_ ? avatar_->resolve(curve.path) : curve.path;
        GameObject* target = path.empty() ? gameObject() : gameObject()->find(path);
        if (!target) {
            warnOnce("clip '" + s.clip->name() + "' animates '" + path + "', which is not there");
            // The missing part keeps its place as -1; leaving it out would shift the later curves
            // onto the wrong bindings.
            list.push_back(-1);
            continue;
        }
        int found = -1;
        for (size_t i = 0; i < bindings_.size(); ++i)
            if (bindings_[i].target.get() == target && bindings_[i].property == curve.property) found = int(i);
        if (found < 0) {
            Binding b;
            b.target = Ref<GameObject>(target);
            b.property = curve.property;
            // Read when the pair is first bound, before a clip writes through this binding. States
            // bound later reuse it instead of taking an already animated pose for the rest pose.
            b.rest = read(*target, curve.property);
            bindings_.push_back(b);
            found = int(bindings_.size() - 1);
        }
        list.push_back(found);
    }
    return list;
}

bool Animator::bindsAllInOrder(int state, const std::vector<int>& list) {
    // The answer is kept for one state and one epoch. With three bindings, {0, 1, 2} holds and {0,
    // -1, 2} does not. Once another state adds a fourth binding, the epoch has changed and the
    // shorter list fails, so applyPose() takes the general way and puts the unused part back.
    if (inOrder_.state != state || inOrder_.epoch != bindEpoch_) {
        inOrder_.state = state;
        inOrder_.epoch = bindEpoch_;
        inOrder_.holds = list.size() == bindings_.size();
        for (size_t i = 0; inOrder_.holds && i < list.size(); ++i) inOrder_.holds = list[i] == int(i);
    }
    return inOrder_.holds;
}

namespace {
// Where in its clip a state's playback is.
double clipTime(const AnimatorController::State& s, double elapsed) {
    // The state must have a clip. Since fmod keeps the sign, a looping clip played backwards needs
    // the length added: -0.25 with a length of 1 gives 0.75.
    double length = s.clip->length;
    double t = s.loops() ? std::fmod(elapsed, length) : std::min(elapsed, length);
    if (t < 0) t += length;
    return t;
}
}  // namespace

void Animator::applyPose() {
    // The usual case: one state playing, whose clip moves every part this animator has moved,
    // in the order they were first bound. Each part is then written as it is sampled, as the
    // general way below would write it.
    if (next_.state < 0) {
        const auto& s = controller_->states[size_t(current_.state)];
        if (s.clip) {
            const auto& list = bindingsOf(current_.state);
            if (bindsAllInOrder(current_.state, list)) {
                auto& keys = stateKeys_[size_t(current_.state)];
                const float t = float(clipTime(s, current_.elapsed));
                for (size_t i = 0; i < list.size(); ++i) {
                    Binding& b = bindings_[i];
                    const auto& curve = s.clip->curves[i];
                    Vec3 v = s.clip->apply(curve, AnimationClip::sample(curve, t, keys[i]), b.rest);
                    if (GameObject* target = b.target.get()) {
                        write(*target, b.property, v);
                        b.animated = true;
                    }
                }
                return;
            }
        }
    }

    // These marks count for one frame; one left over would blend in an old sample.
    for (auto& b : bindings_) b.hasA = b.hasB = false;
    auto sampleInto = [&](const Playing& p, bool intoA) {
        const auto& s = controller_->states[size_t(p.state)];
        if (!s.clip) return;
        const auto& list = bindingsOf(p.state);
        auto& keys = stateKeys_[size_t(p.state)];
        double t = clipTime(s, p.elapsed);
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i] < 0) continue;
            Binding& b = bindings_[size_t(list[i])];
            const auto& curve = s.clip->curves[i];
            Vec3 v = s.clip->apply(curve, AnimationClip::sample(curve, float(t), keys[i]), b.rest);
            if (intoA) {
                b.a = v;
                b.hasA = true;
            } else {
                b.b = v;
                b.hasB = true;
            }
        }
    };
    sampleInto(current_, true);
    float w = 0;
    if (next_.state >= 0) {
        sampleInto(next_, false);
        w = fadeDuration_ > 0 ? clamp01(fadeTime_ / fadeDuration_) : 1.0f;
    }
    for (auto& b : bindings_) {
        if (!b.target) continue;
        if (!b.hasA && !b.hasB) {
            // No longer animated: back to where it was before the animator moved it, once.
            if (b.animated) write(*b.target, b.property, b.rest);
            b.animated = false;
            continue;
        }
        // A part that one side of a fade does not animate uses its rest value there: from a
        // sampled 2 to a rest of 0 at weight 0.25 gives 1.5. It so reaches rest by the end of the
        // fade instead of jumping.
        Vec3 from = b.hasA ? b.a : b.rest;
        Vec3 to = b.hasB ? b.b : b.rest;
        write(*b.target, b.property, next_.state >= 0 ? lerp(from, to, w) : from);
        b.animated = true;
    }
}

MB_REGISTER(Animator) {
    c.property("controller", &Animator::controller, &Animator::setController);
    c.property("avatar", &Animator::avatar, &Animator::setAvatar);
    c.field("speed", &Animator::speed);
    c.field("applyRootMotion", &Animator::applyRootMotion);
    c.property("state", &Animator::statePath);
    c.property("normalizedTime", &Animator::normalizedTime);
    c.property("isInTransition", &Animator::isInTransition);
    c.op("params", &Animator::param);
    // The parameter methods are overloaded on name and identifier, so the cast is needed to pick
    // one; the forms by name are registered.
    c.op("setBool", static_cast<void (Animator::*)(const std::string&, bool)>(&Animator::setBool));
    c.op("getBool", static_cast<bool (Animator::*)(const std::string&) const>(&Animator::getBool));
    c.op("setFloat", static_cast<void (Animator::*)(const std::string&, float)>(&Animator::setFloat));
    c.op("getFloat", static_cast<float (Animator::*)(const std::string&) const>(&Animator::getFloat));
    c.op("setInteger", static_cast<void (Animator::*)(const std::string&, int)>(&Animator::setInteger));
    c.op("getInteger", static_cast<int (Animator::*)(const std::string&) const>(&Animator::getInteger));
    c.op("setTrigger", static_cast<void (Animator::*)(const std::string&)>(&Animator::setTrigger));
    c.op("resetTrigger", static_cast<void (Animator::*)(const std::string&)>(&Animator::resetTrigger));
    c.op("play", &Animator::play);
}

}  // namespace mb
