#include "control/robot_material.h"

#include "platform/game.h"

using namespace mb;

void RobotMaterial::start() {
    // The choice is read afresh before each test, as the other look components do.
    if (Prefs::getInt("Robot") == 0) choose(0);
    if (Prefs::getInt("Robot") == 1) choose(1);
    if (Prefs::getInt("Robot") == 2) choose(2);
}

void RobotMaterial::choose(int k) {
    if (auto* animator = getComponent<Animator>(); animator && size_t(k) < Avatar.size())
        animator->setAvatar(Avatar[size_t(k)]);
    // Only the chosen model is switched on; the others keep what the scene gave them.
    if (size_t(k) < Robo.size()) setActive(Robo[size_t(k)], true);
}

MB_REGISTER(RobotMaterial) {
    c.field("Avatar", &RobotMaterial::Avatar);
    c.field("Robo", &RobotMaterial::Robo);
}
