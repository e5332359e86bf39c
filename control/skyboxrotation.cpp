/*
 * Derives the sky's angle from the game clock instead of adding steps, so no error builds up: at
 * speed 2, 30 s give 60 degrees.
 */
#include "control/skyboxrotation.h"

#include "platform/game.h"

using namespace mb;

void skyboxrotation::update() {
    if (auto sky = Materials::skybox()) sky->setFloat("_Rotation", Time::time() * speed);
}

MB_REGISTER(skyboxrotation) { c.field("speed", &skyboxrotation::speed); }
