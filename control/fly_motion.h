#pragma once
#include "platform/game.h"

// One frame of a flying form's automatic motion: forward along its own z, then up along its
// own y, by fixed steps (not scaled by the frame time: a form flies faster at a higher frame
// rate). A paused game (time scale 0) holds it, as it holds everything else.
inline void flyStep(mb::GameObject& form, bool forward, bool climb, float forwardStep, float climbStep) {
    if (mb::Time::timeScale() == 0) return;
    if (forward) form.translate({0, 0, forwardStep}, mb::Space::Self);
    if (climb) form.translate({0, climbStep, 0}, mb::Space::Self);
}
