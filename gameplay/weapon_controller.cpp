/*
 * Turns a held fire flag and a weapon index into shots. onfireweapon only stores the flag; update
 * polls it and calls fireweapon once a frame while it is set, and fireweapon asks the
 * Zeb888RoboTransformControler on the same object for the current form. CurrentWeapon indexes
 * WeaponLists, roboweaponlist and images alike, so the three lists must keep one order.
 */
#include "gameplay/weapon_controller.h"

#include <string>

#include "gameplay/zeb888_robo_transform_controler.h"
#include "platform/game.h"

using namespace mb;

void WeaponController::start() { checkfire = false; }

void WeaponController::update() {
    if (checkfire) fireweapon();
}

void WeaponController::onfireweapon(bool setcheckfire) { checkfire = setcheckfire; }

void WeaponController::fireweapon() {
    // Looked up on every call, since the current form can change between two shots; a missing
    // controller or form just leaves nozzle null.
    auto* controller = getComponent<Zeb888RoboTransformControler>();
    GameObject* form = controller ? controller->getcurrent_objplayer().get() : nullptr;
    GameObject* nozzle = form ? form->find("rocketnozzle") : nullptr;
    if (CurrentWeapon < 0 || size_t(CurrentWeapon) >= WeaponLists.size()) return;
    const size_t index = size_t(CurrentWeapon);
    GameObject* weapon = WeaponLists[index].get();
    auto* launcher = weapon ? weapon->getComponent<WeaponLauncher>() : nullptr;
    // Tested before the nozzle, so an unusable entry is reported even when the form has none. The
    // resize below keeps flags already set.
    if (!launcher) {
        reported_.resize(WeaponLists.size());
        if (!reported_[index])
            mb::log("WeaponController: WeaponLists[" + std::to_string(index) + "] " +
                    (weapon ? "('" + weapon->name + "') has no WeaponLauncher" : std::string("is not set")));
        reported_[index] = true;
        return;
    }
    if (!nozzle) return;
    weapon->setPosition(nozzle->position());
    weapon->setEulerAngles(nozzle->eulerAngles());
    launcher->Shoot();
}

void WeaponController::changeweaponsystem() {
    CurrentWeapon = CurrentWeapon + 1;
    // The index runs 0 to 3: stepping on from 3 gives 4, which wraps to 0.
    if (CurrentWeapon == 4) CurrentWeapon = 0;
    auto* controller = getComponent<Zeb888RoboTransformControler>();
    GameObject* form = controller ? controller->getcurrent_objplayer().get() : nullptr;
    if (form && (form->name == "robo" || form->name == "robot")) {
        // Every model goes off first, so the previous weapon's does not stay visible beside the
        // new one.
        for (auto& model : roboweaponlist) setActive(model, false);
        if (size_t(CurrentWeapon) < roboweaponlist.size()) setActive(roboweaponlist[size_t(CurrentWeapon)], true);
    }
    auto* picture = weaponsbuttons ? weaponsbuttons->getComponent<ui::Image>() : nullptr;
    if (picture && size_t(CurrentWeapon) < images.size()) picture->sprite = images[size_t(CurrentWeapon)];
}

MB_REGISTER(WeaponController) {
    c.field("WeaponLists", &WeaponController::WeaponLists);
    c.field("roboweaponlist", &WeaponController::roboweaponlist);
    c.field("CurrentWeapon", &WeaponController::CurrentWeapon);
    c.field("images", &WeaponController::images);
    c.field("weaponsbuttons", &WeaponController::weaponsbuttons);
    c.field("checkfire", &WeaponController::checkfire);
    c.op("onfireweapon", &WeaponController::onfireweapon);
    c.op("fireweapon", &WeaponController::fireweapon);
    c.op("changeweaponsystem", &WeaponController::changeweaponsystem);
}
