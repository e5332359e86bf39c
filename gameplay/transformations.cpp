// Changes of form: which form may change into which, the robot's change into a vehicle (the
// transformation model stands in for it) and a form's change into another (the old form freezes
// where it is), with their effects, sounds, camera close-ups, saved pose and controls.
#include <string>

#include "control/smooth_follow.h"
#include "frontend/zeb666_game_dialogs.h"
#include "gameplay/global_scripts.h"
#include "gameplay/tranformationplayer.h"
#include "gameplay/zeb888_robo_transform_controler.h"
#include "platform/game.h"

using namespace mb;

namespace {

GameObject* at(const Zeb888RoboTransformControler::ObjectList& list, size_t index) {
    // A list that is too short and an empty entry both give null, which moveTo and setKinematic
    // accept.
    return index < list.size() ? list[index].get() : nullptr;
}

bool carLike(const std::string& name) { return name == "car" || name == "truck" || name == "leopard"; }
// The robot is left out on purpose: its change runs through the transformation model and is tested
// for separately.
bool vehicle(const std::string& name) {
    return carLike(name) || name == "bike" || name == "plane" || name == "helicopter";
}

void cameraTo(GameObject* target, float distance, float height) {
    if (auto* follow = onMainCamera<SmoothFollow>()) follow->CameraSwitch(target, distance, height);
}

void moveTo(GameObject* o, Vec3 position) {
    if (o) o->setPosition(position);
}

void setKinematic(GameObject* form, bool kinematic) {
    if (auto* body = form ? form->getComponent<PhysicsBody>() : nullptr) body->setKinematic(kinematic);
}

void letBikeDrive(GameObject* bike) {
    if (auto* drive = bike ? bike->getComponent<MotorbikeController>() : nullptr) drive->canControl = true;
}

// Inside this function the parameter hides the helper that is also called at.
void placeEffects(const Zeb888RoboTransformControler::ObjectList& effects, Vec3 at) {
    for (const auto& e : effects)
        if (GameObject* o = e.get()) {
            o->setPosition(at);
            o->setActive(true);
        }
}

void hideEffects(const Zeb888RoboTransformControler::ObjectList& effects) {
    for (const auto& e : effects) setActive(e, false);
}

void clearUI() {
    if (auto* dialogs = onMainCamera<Zeb666GameDialogs>()) dialogs->ClearUI();
}

void showUI() {
    if (auto* dialogs = onMainCamera<Zeb666GameDialogs>()) dialogs->ShowUI();
}

}  // namespace

void Zeb888RoboTransformControler::setMainStickSpeed(float speed) {
    GameObject* stick = p_joystick.get();
    if (auto* joystick = stick ? stick->getComponent<Joystick>() : nullptr) joystick->axisY.speed = speed;
}

void Zeb888RoboTransformControler::start_transformationto_Obj(std::string setobj) {
    // The flying forms come with the sixth level of the first mode.
    const int32_t level = GlobalScripts::CurrLevelIndex;
    // Index 4 is still refused and 5 is the first allowed; the second mode's levels, from 10 up,
    // pass as well.
    if ((setobj == "plane" || setobj == "helicopter") && level >= 0 && level <= 4) {
        setActive(UnlockHeliplane_text, true);
        invoke("off_heliplanetext", 2);
        return;
    }
    GameObject* form = current_obj.get();
    const std::string cur = form ? form->name : std::string();
    if (cur == "robot" && cur != setobj) {
        // Landing has to come before the change, while current_obj is still the old form:
        // onflymode reads its name and gives its gravity back. It also shows the controls, which
        // the change then hides again.
        onflymode(false);
        invoke("playtransformsound", 2);
        invoke("playtransformsound", 5);
        invoke("playtransformsound", 6);
        transform_robotoobj(setobj);
        return;
    }
    // With no current form the name is empty, so neither branch is taken and the request is
    // dropped. Asking for the form already in use does nothing either.
    if (vehicle(cur) && cur != setobj) {
        onflymode(false);
        invoke("playtransformsound", 2);
        transform_objto_obj(setobj);
    }
}

void Zeb888RoboTransformControler::transform_robotoobj(std::string setobj) {
    clearUI();
    GameObject* robot = current_obj.get();
    if (robot) {
        // The pose is saved before current_obj is replaced; starttransformation reads it again
        // after its waits to place the effects and the flying forms.
        resetpositon = robot->position();
        resetrotation = robot->eulerAngles();
    }
    setActive(p_joystick, false);
    if (robot) robot->setActive(false);
    setActive(Animrobot, true);
    moveTo(Animrobot.get(), resetpositon);

    // Makes the new form current at once but keeps it hidden until the model has finished. An
    // empty slot leaves current_obj unchanged.
    auto stage = [&](size_t slot) {
        if (GameObject* next = at(players, slot)) {
            current_obj = next;
            next->setPosition(resetpositon);
            next->setActive(false);
        }
    };
    // Car, truck and leopard all use slot 1, so the three names lead to the same object.
    if (carLike(setobj)) {
        stage(1);
        mb::log("hello");
    } else if (setobj == "bike") {
        stage(2);
        setActive(at(playercanvas, 1), true);
    } else if (setobj == "helicopter") {
        stage(3);
    } else if (setobj == "plane") {
        stage(4);
    }
    if (GameObject* now = current_obj.get()) now->setEulerAngles(resetrotation);
    cameraTo(at(playercams, 1), 13, 4);
    // The name is passed by value, so the sequence holds its own copy across the waits, after this
    // method has returned.
    startSequence(starttransformation(setobj), "starttransformation");
}

// Robot to vehicle: the model folds up for 2.5 s, sparks rise around it from the first second,
// then the vehicle stands there.
Sequence Zeb888RoboTransformControler::starttransformation(std::string setobj) {
    // Animrobot has only just been activated. The frame gives its start() time to fetch the
    // Animator, without which play_transformation could do nothing.
    co_await nextFrame();
    auto* model = Animrobot ? Animrobot->getComponent<Tranformationplayer>() : nullptr;
    if (model) model->play_transformation();
    co_await wait(1);
    // The effects sit 8 above the saved spot: a robot that stood at (10, 0, 5) gets them at (10,
    // 8, 5).
    placeEffects(transformeffects, resetpositon + Vec3{0, 8, 0});
    co_await wait(1.5f);
    if (model) model->off_transformation();
    setActive(Animrobot, false);
    hideEffects(transformeffects);

    // Read after the waits, so this is the form current now and not the one at the start of the
    // sequence.
    GameObject* form = current_obj.get();
    if (carLike(setobj)) {
        cameraTo(at(players, 1), 15.8f, 7.58f);
        if (form) form->setActive(true);
        setActive(at(playercanvas, 0), true);
    } else if (setobj == "bike") {
        cameraTo(at(players, 2), 8.39f, 3.7f);
        if (form) form->setActive(true);
        setActive(p_jJoystick2, false);
        letBikeDrive(at(players, 2));
    } else if (setobj == "helicopter") {
        if (form) form->setActive(true);
        // Flying forms appear in the air: saved at height 0, the helicopter starts at 24 and the
        // plane at 34.
        moveTo(form, resetpositon + Vec3{0, 24, 0});
        setActive(p_joystick, true);
        cameraTo(at(players, 3), 44, 10);
        // A climb leaves the stick set to Translate on Y, so it is put back to local Z for the new
        // form.
        setMainStickVertical(JoystickAction::LocalTranslate, JoystickAxisDirection::Z);
    } else if (setobj == "plane") {
        if (form) form->setActive(true);
        setActive(p_joystick, true);
        moveTo(form, resetpositon + Vec3{0, 34, 0});
        cameraTo(at(players, 4), 15, 5);
        setMainStickVertical(JoystickAction::LocalTranslate, JoystickAxisDirection::Z);
    }
    // A form that was replaced earlier is still kinematic from transform_objto_obj; without this
    // it would stay frozen when it comes back.
    setKinematic(current_obj.get(), false);
    followOnMinimap();
    showUI();
}

void Zeb888RoboTransformControler::transform_objto_obj(std::string setobj) {
    clearUI();
    GameObject* old = current_obj.get();
    if (old) {
        resetpositon = old->position();
        resetrotation = old->eulerAngles();
    }
    // The robot's object is moved along even when another form is the target.
    moveTo(at(players, 0), resetpositon);
    setActive(p_joystick, false);
    if (old) old->setActive(true);  // the old form stays in sight while the effect plays
    // Must follow onflymode(false), which makes the body non-kinematic and turns gravity on; in
    // the other order the old form would not be held still during the effect.
    setKinematic(old, true);
    // Clears the controls of all forms; the branch for the new form then switches on its own
    // canvas where it has one.
    for (const auto& canvas : playercanvas) setActive(canvas, false);
    if (auto* follow = onMainCamera<SmoothFollow>()) follow->setEnabled(true);
    if (auto* bikeCamera = onMainCamera<MotorbikeCamera>()) bikeCamera->setEnabled(false);
    cameraTo(at(playercams, 1), 13, 4);
    startSequence(starttransformation2(setobj), "starttransformation2");
}

// Form to form: 2 s frozen, then the sparks, then the new form in the old one's place.
Sequence Zeb888RoboTransformControler::starttransformation2(std::string setobj) {
    co_await wait(2);
    placeEffects(transformeffects, resetpositon + Vec3{0, 2, 0});
    co_await wait(1.5f);
    hideEffects(transformeffects);
    // The old form is hidden 3.5 seconds after the start, and before show() runs. From car to
    // truck both are slot 1, so hiding it afterwards would leave the new form invisible.
    setActive(current_obj, false);

    // Unlike the staging in transform_robotoobj, this shows the form at once. It returns null for
    // an empty slot, which moveTo tolerates.
    auto show = [&](size_t slot) -> GameObject* {
        GameObject* next = at(players, slot);
        if (!next) return nullptr;
        current_obj = next;
        next->setPosition(resetpositon);
        next->setActive(true);
        return next;
    };
    if (carLike(setobj)) {
        show(1);
        setActive(at(playercanvas, 0), true);
        setActive(p_jJoystick2, true);
        cameraTo(at(players, 1), 15.8f, 7.56f);
    } else if (setobj == "bike") {
        GameObject* bike = at(players, 2);
        if (bike) mb::log(bike->name);
        show(2);
        setActive(p_jJoystick2, false);
        setActive(at(playercanvas, 1), true);
        cameraTo(at(players, 2), 9, 4);
        letBikeDrive(bike);
    } else if (setobj == "helicopter") {
        GameObject* heli = show(3);
        // show() has put the helicopter at the saved spot; this second move lifts it 24 above.
        moveTo(heli, resetpositon + Vec3{0, 24, 0});
        setActive(p_joystick, true);
        cameraTo(at(players, 3), 45.34f, 10.34f);
        // The stick is shared by the forms, so its speed is set for each that uses it here: 30 for
        // the helicopter, 50 for the plane and 10 for the robot.
        setMainStickSpeed(30);
        setMainStickVertical(JoystickAction::LocalTranslate, JoystickAxisDirection::Z);
    } else if (setobj == "plane") {
        GameObject* plane = show(4);
        setActive(p_joystick, true);
        moveTo(plane, resetpositon + Vec3{0, 34, 0});
        cameraTo(at(players, 4), 15, 5);
        setMainStickSpeed(50);
        setMainStickVertical(JoystickAction::LocalTranslate, JoystickAxisDirection::Z);
    } else if (setobj == "robot") {
        GameObject* robot = show(0);
        setActive(p_jJoystick2, true);
        moveTo(robot, resetpositon + Vec3{0, 2, 0});
        setActive(p_joystick, true);
        cameraTo(at(playercams, 0), 44, 10);
        setMainStickSpeed(10);
        setMainStickVertical(JoystickAction::LocalTranslate, JoystickAxisDirection::Z);
    }
    // Done after the branches, because only then does current_obj name the new form, which takes
    // over the old one's heading.
    if (GameObject* now = current_obj.get()) now->setEulerAngles(resetrotation);
    setKinematic(current_obj.get(), false);
    followOnMinimap();
    showUI();
}

void Zeb888RoboTransformControler::playtransformsound() {
    if (audio && transformsound) audio->playOneShot(transformsound);
}

void Zeb888RoboTransformControler::off_heliplanetext() { setActive(UnlockHeliplane_text, false); }

void Zeb888RoboTransformControler::start_transformto_Robo() {}

// The minimap follows the form just shown (the one place that points it elsewhere).
void Zeb888RoboTransformControler::followOnMinimap() {
    // Has to run after current_obj is replaced, or the map would keep following the old form.
    if (auto* map = Mapplayer ? Mapplayer->getComponent<MinimapController>() : nullptr) map->target = current_obj;
}
