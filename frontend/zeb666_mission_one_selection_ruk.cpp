/*
 * Pages through the first mode's level buttons by sliding them between their grid place and a spot
 * off to the right. firsHalfLevel and secondhalflevel hold the range to bring in; each page change
 * parks buttons, sets the range and starts buttonAnimation, which reads it as it runs. Unlocking
 * and choosing a level go through the base class LevelGrid, with progress taken from "Tank1".
 */
#include "frontend/zeb666_mission_one_selection_ruk.h"

#include <string>

#include "platform/game.h"

using namespace mb;

namespace {
// Where a button waits off the screen to the right; (0, 0) is its place in the grid.
constexpr float kParkedX = 1572;
constexpr float kMoveSeconds = 0.5f;
}  // namespace

void Zeb666_MissionOneSelection_Ruk::start() {
    Time::setTimeScale(1);
    // The first animation brings in the first page: buttons 0 to the layout's last of it.
    secondhalflevel = firsHalfLevel;
    // The order matters: the layout's 4 moves to the range's end first, giving buttons 0 to 4.
    // Zeroing first would leave only button 0.
    firsHalfLevel = 0;
    startSequence(buttonAnimation(), "buttonAnimation");
    setActive(Rightbutton, false);
    const std::string stored = std::to_string(Prefs::getInt("Tank1"));
    mb::log("Open Tanks1 Level: " + stored);
    mb::log("Open Tanks1 Level: " + stored);
    unlockFromStore("Tank1");
}

// Indexes out of range and empty slots are skipped, so the fixed page ranges also work with a
// layout that has fewer buttons.
void Zeb666_MissionOneSelection_Ruk::moveButton(int32_t k, float x, ui::Ease ease) {
    if (k < 0 || size_t(k) >= levelsContent.size() || !levelsContent[size_t(k)]) return;
    ui::Tween::moveAnchored(*levelsContent[size_t(k)], {x, 0, 0}, kMoveSeconds, ease);
}

Sequence Zeb666_MissionOneSelection_Ruk::buttonAnimation() {
    // The start of the range is read only after this wait, so it may still be changed until then.
    // With the defaults the wait is 1 second at first and 0.2 after a page change.
    co_await wait(startdelay);
    // The range's end is read at every step: a page chosen meanwhile cuts the run short.
    for (int32_t i = firsHalfLevel; i <= secondhalflevel; ++i) {
        moveButton(i, 0, ui::Ease::Spring);
        // Staggers the buttons: each starts Delay after the one before, while earlier ones are
        // still moving for their half second.
        co_await wait(Delay);
    }
}

// Shows buttons 5 to 9. The arrows swap so that only the way back is offered.
void Zeb666_MissionOneSelection_Ruk::SecondAnimation() {
    firsHalfLevel = 5;
    secondhalflevel = 9;
    for (int32_t k = 0; k <= 5; ++k) moveButton(k, kParkedX, ui::Ease::Linear);
    startdelay = 0.2f;
    setActive(Rightbutton, true);
    setActive(leftbutton, false);
    startSequence(buttonAnimation(), "buttonAnimation");
}

void Zeb666_MissionOneSelection_Ruk::FirstAnimation() {
    // Uses the range's end of the page being left, so it must run before secondhalflevel is set to
    // 4. Coming from the second page it parks buttons 0 to 9.
    for (int32_t k = 0; k <= secondhalflevel; ++k) moveButton(k, kParkedX, ui::Ease::Spring);
    startdelay = 0.2f;
    setActive(Rightbutton, false);
    setActive(leftbutton, true);
    firsHalfLevel = 0;
    secondhalflevel = 4;
    startSequence(buttonAnimation(), "buttonAnimation");
}

// Brings in any range, both ends included, without parking other buttons or changing the arrows
// and startdelay.
void Zeb666_MissionOneSelection_Ruk::startAnimation(int32_t value1, int32_t value2) {
    firsHalfLevel = value1;
    secondhalflevel = value2;
    startSequence(buttonAnimation(), "buttonAnimation");
}

void Zeb666_MissionOneSelection_Ruk::levels(int32_t n) { chooseLevel(n, "Zeb6666Mission1"); }

void Zeb666_MissionOneSelection_Ruk::OnLoading() {
    Scenes::load("Wix03GamePlay");
    Time::setTimeScale(1);
}

using G = Zeb666_MissionOneSelection_Ruk;
MB_REGISTER(Zeb666_MissionOneSelection_Ruk) {
    c.field("leftbutton", &G::leftbutton);
    c.field("startdelay", &G::startdelay);
    c.field("Delay", &G::Delay);
    c.field("firsHalfLevel", &G::firsHalfLevel);
    c.field("secondhalflevel", &G::secondhalflevel);
    c.op("levels", &G::levels);
    c.op("OnLoading", &G::OnLoading);
    c.op("SecondAnimation", &G::SecondAnimation);
    c.op("FirstAnimation", &G::FirstAnimation);
    c.op("startAnimation", &G::startAnimation);
}
