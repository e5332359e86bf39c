#include "platform/kits/joystick.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/base/log.h"
#include "platform/core/class_builder.h"
#include "platform/core/world.h"
#include "platform/input/input_state.h"
#include "platform/time/clock.h"
#include "platform/ui/rect_transform.h"

namespace mb {

void JoystickChannel::send(const JoystickEvent& event) {
    // A handler may subscribe or unsubscribe while it runs; this send keeps its own list.
    auto now = entries_;
    // Liveness is tested right before each call, so an object destroyed by an earlier handler of
    // this same send is skipped. One that was merely unsubscribed meanwhile is still in the copy
    // and still hears this event.
    for (auto& e : now)
        if (Object* o = e.object->object) e.call(o, event);
    // Dead entries leave the real list only now; the loop above ran over the copy, so nothing
    // shifts under it.
    std::erase_if(entries_, [](const Entry& e) { return !e.object->object; });
}

namespace {

// Keyed by object name, so joysticks with the same name read the same hold, and a hold can be set
// before its joystick exists.
std::map<std::string, Vec2>& holds() {
    static std::map<std::string, Vec2> map;
    return map;
}

Vec3 along(JoystickAxisDirection d) {
    switch (d) {
        case JoystickAxisDirection::X: return Vec3::right();
        case JoystickAxisDirection::Y: return Vec3::up();
        case JoystickAxisDirection::Z: return Vec3::forward();
        // All puts the full amount on each of the three components; it is not scaled down to unit
        // length.
        case JoystickAxisDirection::All: return Vec3::one();
    }
    return Vec3::zero();
}

// The character controller's own Move, reached through its registered operation so that the
// joystick needs nothing of the physics beyond the name.
bool moveCharacter(Component& controller, Vec3 motion) {
    // Looked up by name and argument count. False means that there is no such operation or that
    // the call failed, and the caller then moves the object itself.
    const OpInfo* op = controller.classInfo().op("Move", 1);
    if (!op) return false;
    Value args[1] = {Value(motion)};
    Value result;
    std::string error;
    return op->invoke(&controller, std::span<const Value>(args, 1), result, error);
}

}  // namespace

void Joystick::hold(const std::string& name, Vec2 position) {
    if (position.x == 0 && position.y == 0) {
        holds().erase(name);
        return;
    }
    holds()[name] = {clamp(position.x, -1.0f, 1.0f), clamp(position.y, -1.0f, 1.0f)};
}

void Joystick::releaseHolds() { holds().clear(); }

Vec2 Joystick::rawPosition() const {
    if (isTouched()) {
        // Past the rim the offset is cut to length 1 with its direction kept: with radius 120, a
        // thumb 240 to the right gives (2, 0), then (1, 0). A radius of 0 or less reads as centred
        // instead of dividing by zero.
        Vec2 offset = radius > 0 ? (thumb_ - centre_) / radius : Vec2{};
        float length = offset.magnitude();
        return length > 1 ? offset / length : offset;
    }
    if (auto it = holds().find(gameObject()->name); it != holds().end()) return it->second;
    switch (standIn) {
        case JoystickStandIn::None: break;
        case JoystickStandIn::MainStick: return Input::main().state().mainStick();
        case JoystickStandIn::SecondStick: return Input::main().state().rightStick;
    }
    return {};
}

Vec2 Joystick::value() const {
    Vec2 v = rawPosition();
    // The dead zone works on each axis alone and does not rescale what passes: at 0.1, (0.05, 0.8)
    // becomes (0, 0.8).
    if (std::fabs(v.x) < deadZone) v.x = 0;
    if (std::fabs(v.y) < deadZone) v.y = 0;
    if (axisX.inverted) v.x = -v.x;
    if (axisY.inverted) v.y = -v.y;
    return v;
}

// Built on the raw position, so the drawn knob stays under the thumb inside the dead zone and on
// inverted axes.
Vec2 Joystick::knobPosition() const { return rawPosition() * radius; }

void Joystick::pointerDown(int pointer, Vec2 point) {
    auto* element = getComponent<ui::RectTransform>();
    // The centre is taken once per press and holds for the whole stroke. Without a rectangle the
    // pressed point is the centre, so the stroke starts at zero. A second press takes the stick
    // over, and the first pointer's drags and release are then ignored.
    centre_ = element ? element->rect().centre() : point;
    thumb_ = point;
    pointer_ = pointer;
}

void Joystick::pointerDrag(int pointer, Vec2 point) {
    if (pointer == pointer_) thumb_ = point;
}

void Joystick::pointerUp(int pointer, Vec2) {
    if (pointer == pointer_) pointer_ = kNoPointer;
}

namespace {
// Held by reference, so a world torn down without disabling its objects leaves nothing dangling.
std::vector<Ref<Joystick>>& enabledList() {
    // Allocated once and never freed, so the list still exists for joysticks that are disabled
    // during program exit.
    static auto* list = new std::vector<Ref<Joystick>>;
    return *list;
}
}  // namespace

std::vector<Joystick*> Joystick::enabledSticks() {
    auto& list = enabledList();
    std::vector<Joystick*> out;
    std::erase_if(list, [](const Ref<Joystick>& j) { return !j; });
    for (const Ref<Joystick>& j : list) out.push_back(j.get());
    return out;
}

void Joystick::onEnable() { enabledList().emplace_back(this); }

void Joystick::onDisable() {
    // moving_ is deliberately left alone here: it is what lets a later update() send the move-end.
    pointer_ = kNoPointer;
    std::erase_if(enabledList(), [this](const Ref<Joystick>& j) { return !j || j.get() == this; });
}

void Joystick::update() {
    Vec2 v = value();
    if (v.x != 0 || v.y != 0) {
        if (controlsDirectly()) {
            drive(axisX, v.x);
            drive(axisY, v.y);
        }
        // Set whatever the interaction, so a stick that only controls directly also gets its
        // move-end.
        moving_ = true;
        if (sendsEvents()) onMove.send({gameObject()->name, v});
    } else if (moving_) {
        moving_ = false;
        onMoveEnd.send({gameObject()->name, {0, 0}});
    }
    retarget();
}

void Joystick::drive(JoystickAxis& axis, float amount) {
    GameObject* target = axis.target.get();
    // Tested before the target, so an axis at rest or without an action never logs the warning
    // below.
    if (amount == 0 || axis.action == JoystickAction::None) return;
    if (!target) {
        // A scene without a target for the axis and without an active "Player": said once.
        if (!axis.warnedNoTarget)
            mb::log("Joystick '" + name() + "': its " + (&axis == &axisX ? "x" : "y") +
                    " axis has no target and no active \"Player\" to follow; it moves nothing");
        axis.warnedNoTarget = true;
        return;
    }
    // Speed is per second: at speed 90, half stick and a 0.02 s frame the step is 0.9.
    Vec3 step = along(axis.axis) * (amount * axis.speed * Time::deltaTime());
    auto translate = [&](Vec3 worldMotion) {
        if (Component* controller = axis.characterController.get()) {
            // If Move cannot be called, the motion falls through to a plain position change.
            if (moveCharacter(*controller, worldMotion)) return;
            mb::log("Joystick '" + name() + "': " + controller->classInfo().name + " has no Move(Vector3)");
        }
        target->setPosition(target->position() + worldMotion);
    };
    switch (axis.action) {
        case JoystickAction::None: break;
        case JoystickAction::Rotate: target->rotate(step, Space::World); break;
        case JoystickAction::LocalRotate: target->rotate(step, Space::Self); break;
        case JoystickAction::Translate: translate(step); break;
        // The step is turned from the target's frame into the world's first, since translate()
        // takes world motion.
        case JoystickAction::LocalTranslate: translate(target->transformDirection(step)); break;
        // Scale is added, not multiplied: a step of 0.02 takes 1 to 1.02.
        case JoystickAction::Scale: target->setLocalScale(target->localScale() + step); break;
    }
}

void Joystick::retarget() {
    GameObject* player = World::findWithTag("Player");
    // Without a player the axes keep the targets they had, including those set in the scene.
    if (!player) return;
    Component* controller = player->getComponent("CharacterController");
    for (JoystickAxis* axis : {&axisX, &axisY}) {
        axis->target = player;
        // Assigned even when null; a controller kept from an earlier player would otherwise be
        // moved in place of the new target.
        axis->characterController = controller;
    }
}

namespace {
// The axis settings as the scene files and the console name them: xAction, yAxis, ySpeed, ...
template <JoystickAxis Joystick::*Axis, class F, F JoystickAxis::*Member>
void axisField(ClassBuilder<Joystick>& c, const char* name) {
    // Axis and member are template arguments, so the two lambdas need no captures.
    c.property(name, [](const Joystick& j) { return j.*Axis.*Member; },
               [](Joystick& j, const F& v) { j.*Axis.*Member = v; });
}
template <JoystickAxis Joystick::*Axis>
void axisFields(ClassBuilder<Joystick>& c, const std::string& prefix) {
    axisField<Axis, JoystickAction, &JoystickAxis::action>(c, (prefix + "Action").c_str());
    axisField<Axis, JoystickAxisDirection, &JoystickAxis::axis>(c, (prefix + "Axis").c_str());
    axisField<Axis, float, &JoystickAxis::speed>(c, (prefix + "Speed").c_str());
    axisField<Axis, bool, &JoystickAxis::inverted>(c, (prefix + "Inverted").c_str());
    axisField<Axis, Ref<GameObject>, &JoystickAxis::target>(c, (prefix + "Target").c_str());
    axisField<Axis, Ref<Component>, &JoystickAxis::characterController>(c, (prefix + "CharacterController").c_str());
}
}  // namespace

MB_REGISTER(Joystick) {
    c.field("interaction", &Joystick::interaction);
    c.field("radius", &Joystick::radius);
    c.field("deadZone", &Joystick::deadZone);
    c.field("standIn", &Joystick::standIn);
    axisFields<&Joystick::axisX>(c, "x");
    axisFields<&Joystick::axisY>(c, "y");
    c.property("value", &Joystick::value);
    c.property("isTouched", &Joystick::isTouched);
}

}  // namespace mb
