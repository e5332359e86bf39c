/*
 * Sets up the second mode's grid from "Tank2" and passes a chosen level to LevelGrid along with
 * this mode's own name. There is one page, so the arrow is switched off and no animation runs.
 */
#include "frontend/zeb666_mission_two_selection_ruk.h"

#include <string>

#include "platform/game.h"

using namespace mb;

void Zeb666_MissionTwoSelection_Ruk::start() {
    Time::setTimeScale(1);
    setActive(Rightbutton, false);
    mb::log("Open Truck2 Level: " + std::to_string(Prefs::getInt("Tank2")));
    unlockFromStore("Tank2");
}

void Zeb666_MissionTwoSelection_Ruk::levels(int32_t n) { chooseLevel(n, "Mission2"); }

void Zeb666_MissionTwoSelection_Ruk::OnLoading() {
    Scenes::load("Zeb6666The City 1");
    Time::setTimeScale(1);
}

// Only stores the number; loading is left to OnLoading.
void Zeb666_MissionTwoSelection_Ruk::mood_selection(int32_t number) { Prefs::setInt("mood", number); }

using G = Zeb666_MissionTwoSelection_Ruk;
MB_REGISTER(Zeb666_MissionTwoSelection_Ruk) {
    c.op("levels", &G::levels);
    c.op("OnLoading", &G::OnLoading);
    c.op("mood_selection", &G::mood_selection);
}
