/*
 * Writes a level direction to the motor each frame.
 */
#include "combat/demo/demo_player.h"

#include "combat/droids/movement_motor.h"
#include "platform/game.h"

using namespace mb;

void DemoPlayer::start() { motor_ = getComponent<MovementMotor>(); }

void DemoPlayer::update() {
    if (!motor_) return;
    Vec3 d = gameObject()->transformDirection({Axes::get("Horizontal"), 0, Axes::get("Vertical")});
    // Flattened before normalizing, so a tilted body still yields full length.
    d.y = 0;
    motor_->movementDirection = d.normalized();
}

MB_REGISTER(DemoPlayer) {}
