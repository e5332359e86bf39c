/*
 * Compares the effect's own active state with the static flymode every frame and calls setActive
 * only when they differ, so steady flight or driving causes no switching.
 */
#include "control/thrust_effect.h"

#include "gameplay/zeb888_robo_transform_controler.h"
#include "platform/game.h"

using namespace mb;

void ThrustEffect::update() {
    GameObject* shown = effect.get();
    bool flying = Zeb888RoboTransformControler::flymode;
    if (shown && shown->activeSelf() != flying) shown->setActive(flying);
}

MB_REGISTER(ThrustEffect) { c.field("effect", &ThrustEffect::effect); }
