#pragma once
// On-screen joysticks. Each one reads a thumb (touch or mouse) on its circle, or a hold from the
// console, and on every update:
//   1. moves its target objects directly, when its interaction includes direct control and the
//      stick is off centre: the x value drives the X axis's target, the y value the Y axis's;
//   2. announces the stick on the class-wide events: a move event on every update off centre
//      (when its interaction includes events), and one move-end event with (0, 0) on the first
//      update back at rest (always, whatever the interaction);
//   3. retargets: both axes' targets become the active object tagged "Player", if there is one,
//      and their character controllers that object's (none when it has none). A change of
//      player form therefore takes the sticks along from their next update on.
//
// Values are x and y in -1..1, after the dead zone (smaller magnitudes read as 0) and each
// axis's inversion.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/core/component.h"
#include "platform/math/vec.h"
#include "platform/reflect/named_enum.h"
#include "platform/ui/pointer_input.h"

namespace mb {

// What a move or move-end event carries.
struct JoystickEvent {
    std::string joystickName;  // the joystick's object name
    Vec2 value;
};

// A class-wide event: every subscriber hears every joystick. Subscribers are (object,
// operation) pairs; an equal pair unsubscribes, a pair not subscribed unsubscribes nothing.
// A send reaches the subscribers of the moment it began; destroyed objects are skipped.
class JoystickChannel {
public:
    template <class T>
    void subscribe(T* object, void (T::*operation)(const JoystickEvent&)) {
        static_assert(std::is_base_of_v<Object, T>, "subscribers are objects or components");
        Entry e{object->liveness(), &typeid(T), keyOf(operation),
                [operation](Object* o, const JoystickEvent& event) { (static_cast<T*>(o)->*operation)(event); }};
        entries_.push_back(std::move(e));
    }
    template <class T>
    void unsubscribe(T* object, void (T::*operation)(const JoystickEvent&)) {
        auto key = keyOf(operation);
        for (size_t i = entries_.size(); i-- > 0;) {
            const Entry& e = entries_[i];
            if (e.object.get() == object->liveness().get() && *e.type == typeid(T) && e.key == key) {
                entries_.erase(entries_.begin() + std::ptrdiff_t(i));
                return;
            }
        }
    }
    void send(const JoystickEvent& event);
    int subscribers() const { return int(entries_.size()); }
    void clear() { entries_.clear(); }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    template <class P>
    static Key keyOf(P operation) {
        static_assert(sizeof(P) <= sizeof(Key));
        Key key{};
        std::memcpy(key.data(), &operation, sizeof(P));
        return key;
    }
    struct Entry {
        std::shared_ptr<Liveness> object;
        const std::type_info* type;
        Key key;
        std::function<void(Object*, const JoystickEvent&)> call;
    };
    std::vector<Entry> entries_;
};

enum class JoystickInteraction { Events, DirectControl, EventsAndDirectControl };
// How an axis moves its target: about or along one axis (or all three), in the world's frame
// or the target's own.
enum class JoystickAction { None, Rotate, LocalRotate, Translate, LocalTranslate, Scale };
enum class JoystickAxisDirection { X, Y, Z, All };
// Keys and gamepads that stand in for a thumb on the desktop: MainStick is WASD, the arrows and
// the gamepad's left stick; SecondStick the gamepad's right stick.
enum class JoystickStandIn { None, MainStick, SecondStick };

struct JoystickAxis {
    JoystickAction action = JoystickAction::None;
    JoystickAxisDirection axis = JoystickAxisDirection::Y;
    // Degrees, units or scale per second at full stick (scaled game time).
    float speed = 1;
    bool inverted = false;
    Ref<GameObject> target;
    // Translations go through its Move(Vector3) when set (a CharacterController).
    Ref<Component> characterController;
    bool warnedNoTarget = false;
};

class Joystick : public Component, public ui::PointerTarget {
    MB_CLASS(Joystick, Component)
public:
    static inline JoystickChannel onMove, onMoveEnd;

    JoystickInteraction interaction = JoystickInteraction::EventsAndDirectControl;
    float radius = 120;  // canvas units from the centre to full stick
    float deadZone = 0.1f;
    JoystickStandIn standIn = JoystickStandIn::None;
    JoystickAxis axisX, axisY;

    // The stick's value now, after dead zone and inversion: a thumb's, else a console hold's,
    // else the stand-in's.
    Vec2 value() const;
    // Where to draw the knob, in canvas units from the joystick's centre.
    Vec2 knobPosition() const;
    bool isTouched() const { return pointer_ != kNoPointer; }

    // Headless input (the console's `stick`): the joysticks whose object is named `name` read
    // `position` (each axis clamped to -1..1) until it is set back to (0, 0).
    static void hold(const std::string& name, Vec2 position);
    static void releaseHolds();
    // The joysticks enabled now (their objects active), in no particular order.
    static std::vector<Joystick*> enabledSticks();

    // A thumb on the stick, in canvas units; the stick measures from the centre of its rectangle.
    void pointerDown(int pointer, Vec2 canvasPoint) override;
    void pointerDrag(int pointer, Vec2 canvasPoint) override;
    void pointerUp(int pointer, Vec2 canvasPoint) override;

    void update() override;
    // A thumb cannot be followed while the stick is hidden; a stroke cut short this way still
    // ends with its move-end on the first update after the stick is back.
    void onDisable() override;
    void onEnable() override;

private:
    static constexpr int kNoPointer = -1000;
    bool sendsEvents() const { return interaction != JoystickInteraction::DirectControl; }
    bool controlsDirectly() const { return interaction != JoystickInteraction::Events; }
    Vec2 rawPosition() const;  // -1..1 before dead zone and inversion
    void drive(JoystickAxis& axis, float amount);
    void retarget();

    int pointer_ = kNoPointer;
    Vec2 centre_, thumb_;  // canvas units
    bool moving_ = false;  // the last update was off centre
};

}  // namespace mb

MB_NAMED_ENUM(mb::JoystickInteraction, "Events", "DirectControl", "EventsAndDirectControl")
MB_NAMED_ENUM(mb::JoystickAction, "None", "Rotate", "LocalRotate", "Translate", "LocalTranslate", "Scale")
MB_NAMED_ENUM(mb::JoystickAxisDirection, "X", "Y", "Z", "All")
MB_NAMED_ENUM(mb::JoystickStandIn, "None", "MainStick", "SecondStick")
