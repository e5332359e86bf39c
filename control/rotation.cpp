/*
 * Scaling by the frame's time keeps the turn independent of the frame rate: at speed 50, a 0.02 s
 * frame turns 1 degree.
 */
#include "control/rotation.h"

#include "platform/game.h"

using namespace mb;

void rotation::update() { gameObject()->rotate({Time::deltaTime() * float(speed), 0, 0}); }

MB_REGISTER(rotation) { c.field("speed", &rotation::speed); }
