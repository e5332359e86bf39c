/*
 * The turn follows the frame rate: 50 degrees per update make 3000 a second at 60 frames.
 */
#include "control/rotate.h"

#include "platform/game.h"

using namespace mb;

void Rotate::update() { gameObject()->rotate({0, 50, 0}); }

MB_REGISTER(Rotate) { c.field("cube", &Rotate::cube); }
