// Fly mode and the switching of controls: take-off and landing, the climb, the fly flags of
// the five fly-motion classes, and the banking tilt of a flying form.
#include <string>

#include "control/bikefly_contrloler.h"
#include "control/carflycontroler.h"
#include "control/helicoptercontroler.h"
#include "control/plane_controler.h"
#include "control/roboflycontroler.h"
#include "control/smooth_follow.h"
#include "frontend/zeb666_game_dialogs.h"
#include "gameplay/zeb888_robo_transform_controler.h"
#include "platform/game.h"

using namespace mb;

namespace {

GameObject* at(const Zeb888RoboTransformControler::ObjectList& list, size_t index) {
    return index < list.size() ? list[index].get() : nullptr;
}

bool carLike(const std::string& name) { return name == "car" || name == "truck" || name == "leopard"; }

// The pair of fly flags of the form's class, by the form's name; null for any other name.
struct FlyFlags {
    bool* forward;
    bool* climb;
};
FlyFlags flagsOf(const std::string& name) {
    if (name == "bike") return {&BikeflyContrloler::bike_trans_check, &BikeflyContrloler::bike_trans_up_check};
    if (carLike(name)) return {&Carflycontroler::car_trans_check, &Carflycontroler::car_trans_up_check};
    if (name == "plane") return {&PlaneControler::plane_trans_check, &PlaneControler::plane_trans_up_check};
    if (name == "robot") return {&Roboflycontroler::car_trans_check, &Roboflycontroler::car_trans_up_check};
    if (name == "helicopter")
        return {&Helicoptercontroler::heli_trans_check, &Helicoptercontroler::heli_trans_up_check};
    return {nullptr, nullptr};
}

// Gravity of the form: its physics body's, or, for a form that walks on a character controller
// (the robot), the controller's own fall. Taking off also stops the body: without gravity or
// drag a fall it was in would go on for the whole flight.
void setGravity(GameObject* form, bool on) {
    if (!form) return;
    if (auto* body = form->getComponent<PhysicsBody>()) {
        body->setUseGravity(on);
        body->setKinematic(false);
        if (!on) {
            body->setVelocity({});
            body->setAngularVelocity({});
        }
    } else if (auto* walker = form->getComponent<CharacterController>()) {
        walker->useGravity = on;
    }
}

void cameraTo(GameObject* target, float distance, float height) {
    if (auto* follow = onMainCamera<SmoothFollow>()) follow->CameraSwitch(target, distance, height);
}

}  // namespace

void Zeb888RoboTransformControler::setMainStickVertical(JoystickAction action, JoystickAxisDirection axis) {
    GameObject* stick = p_joystick.get();
    if (auto* joystick = stick ? stick->getComponent<Joystick>() : nullptr) {
        joystick->axisY.action = action;
        joystick->axisY.axis = axis;
    }
}

void Zeb888RoboTransformControler::onflymode(bool flybool) {
    GameObject* form = current_obj.get();
    const std::string name = form ? form->name : std::string();
    auto* dialogs = onMainCamera<Zeb666GameDialogs>();
    if (flybool) {
        flymode = true;
        off_alltranslate();
        if (dialogs) dialogs->ClearUI();  // until the climb ends
        setActive(p_joystick, true);
        setActive(at(flyuibtns, 0), false);
        setActive(at(flyuibtns, 1), true);
        setGravity(form, false);
        if (auto* follow = onMainCamera<SmoothFollow>()) follow->setEnabled(true);
        FlyFlags flags = flagsOf(name);
        if (name == "bike") {
            setActive(at(playercanvas, 1), false);
            mb::log("abc");
            cameraTo(at(players, 2), 27, 8);
        } else if (carLike(name)) {
            setActive(at(playercanvas, 0), false);
            if (auto* drive = form->getComponent<CarController>()) drive->setEnabled(false);
            cameraTo(at(players, 1), 27, 6);
        }
        if (flags.forward) {
            *flags.forward = *flags.climb = true;
            invoke("off_playeruptranslate", 2);
        }
        return;
    }

    flymode = false;
    setActive(at(flyuibtns, 0), true);
    setActive(at(flyuibtns, 1), false);
    off_alltranslate();
    if (dialogs) dialogs->ShowUI();
    setActive(p_joystick, true);
    setGravity(form, true);  // the form falls back to the ground
    if (name == "bike") {
        setActive(at(playercanvas, 1), true);
        setActive(p_joystick, false);
        cameraTo(at(players, 2), 9, 4);
    } else if (carLike(name)) {
        setActive(at(playercanvas, 0), true);
        setActive(p_joystick, false);
        // Take-off switched the car's drive controller off; back on the ground it drives again.
        if (auto* drive = form->getComponent<CarController>()) drive->setEnabled(true);
        cameraTo(at(players, 1), 15.8f, 7.56f);
    } else if (name == "plane" || name == "robot" || name == "helicopter") {
        setMainStickVertical(JoystickAction::LocalTranslate, JoystickAxisDirection::Z);
    }
}

void Zeb888RoboTransformControler::off_alltranslate() {
    Roboflycontroler::car_trans_check = false;
    Roboflycontroler::car_trans_up_check = false;
    PlaneControler::plane_trans_check = false;
    PlaneControler::plane_trans_up_check = false;
    Carflycontroler::car_trans_check = false;
    Carflycontroler::car_trans_up_check = false;
    BikeflyContrloler::bike_trans_check = false;
    BikeflyContrloler::bike_trans_up_check = false;
    Helicoptercontroler::heli_trans_check = false;
    Helicoptercontroler::heli_trans_up_check = false;
}

// The end of the climb: the form drifts on, and the stick now raises and lowers it.
void Zeb888RoboTransformControler::off_playeruptranslate() {
    GameObject* form = current_obj.get();
    if (FlyFlags flags = flagsOf(form ? form->name : ""); flags.climb) *flags.climb = false;
    setActive(p_joystick, true);
    setMainStickVertical(JoystickAction::Translate, JoystickAxisDirection::Y);
    if (auto* dialogs = onMainCamera<Zeb666GameDialogs>()) dialogs->ShowUI();
}

void Zeb888RoboTransformControler::off_playertranslate() {
    GameObject* form = current_obj.get();
    if (FlyFlags flags = flagsOf(form ? form->name : ""); flags.forward) *flags.forward = false;
}

void Zeb888RoboTransformControler::curr_P_flysetting() {}
void Zeb888RoboTransformControler::curr_P_nonflysetting() {}

// In flight the form banks with the stick: pitch against its y, roll against its x, at once.
void Zeb888RoboTransformControler::bankingTilt() {
    if (!flymode) return;
    GameObject* form = current_obj.get();
    GameObject* stick = p_joystick.get();
    auto* joystick = stick ? stick->getComponent<Joystick>() : nullptr;
    if (!form || !joystick) return;
    Vec2 v = joystick->value();
    form->setLocalEulerAngles({v.y * -30, form->localEulerAngles().y, v.x * -45});
}
