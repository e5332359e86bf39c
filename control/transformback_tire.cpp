#include "control/transformback_tire.h"

#include "platform/game.h"

using namespace mb;

void Transformback_Tire::start() {
    if (!bikeScript) mb::log("Transformback_Tire on '" + name() + "': bikeScript is not set");
}

// The physics step, not the frame's time, scales the turn, although it runs once a frame; a
// paused game (time scale 0) holds the tyre with everything else.
void Transformback_Tire::update() {
    if (!bikeScript || Time::timeScale() == 0) return;
    gameObject()->rotate({Time::fixedDeltaTime * 10 * bikeScript->currentSpeed, 0, 0}, Space::Self);
}

MB_REGISTER(Transformback_Tire) { c.field("bikeScript", &Transformback_Tire::bikeScript); }
