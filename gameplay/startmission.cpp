/*
 * Shows the level's briefing and, once the mission is started, hands over to play. start()
 * launches missionstart, which writes the text for the current level and opens the dialog 2.5
 * seconds later. StartMission closes that dialog, enables the countdown and the follow camera,
 * shows the controls and launches mission, which clears the flag again. CurrLevelIndex therefore
 * has to be set before start() runs.
 */
#include "gameplay/startmission.h"

#include "control/smooth_follow.h"
#include "frontend/time_controller.h"
#include "frontend/zeb666_game_dialogs.h"
#include "gameplay/global_scripts.h"
#include "platform/game.h"

using namespace mb;

namespace {

// Returns a string literal, so the pointer stays valid for the whole run and needs no freeing.
// Null means that the level has no text here, and the caller must check for it.
const char* briefingOf(int32_t level) {
    switch (level) {
        case 0:
            return "Enemy Country launched the Strike against us…… Now they are attacking our cities……  Defend your "
                   "city and save your country from destruction…. Shoot and destroy enemy cars before they cause more "
                   "damage Use our Robot Technology to destroy Enemy cars.";
        case 1:
            return "Enemy plan failed due to our robot Operation Now they are launching droids with most advanced "
                   "Artificial Intelligence. You have unlocked Snake Robot Technology… it will help you against new "
                   "type of enemy. You can transform your robot into Snake equipped with missiles and machine guns. "
                   "Destroy them before they destroy you  Shoot Droids";
        case 2:
            return "You got the Advanced Armored Car Transform Technology . Now you can transform your robot into "
                   "Armored Car.  New weapon system launched by enemy country, advanced humanoid robots have "
                   "destroyed our city defenses, you have to destroy them Right Now……   Kill humanoid robots";
        case 3:
            return "Modern armored Tanks entered in our Beautiful city. Stop the tank assault using heavy weapons.  Use "
                   "all three types of technologies to destroy the most advance armored tanks.";
        case 4:
            return "Latest Snake robot technology helped a lot to defend our city, do not relax here a new type of "
                   "enemy weapon is coming in your way……  Shoot down Mech Robots……..";
        case 5:
        case 6:
            return "Park Two Jeep on Truck";
        case 7:
        // Levels of both modes can share a text: 7 belongs to the first mode and 12 to the second.
        case 12:
            return "Follow Arrow, Drive Truck to Destination";
        case 8:
        case 9:
            return "Park Two Jeep on Parking Destination";
        case 10:
        case 11:
            return "Park Two Limo on Truck";
        case 13:
        case 14:
            return "Park Two Limo on Parking Destination";
        // Indexes 15 to 19 end here, as does a number outside both modes.
        default:
            return nullptr;  // the scene's own text stays
    }
}

}  // namespace

void startmission::start() {
    // The flag is static, so without this reset a new level would start with the true that the
    // previous mission left.
    isMissionStarted = false;
    // Nothing else opens the briefing: it comes up with this level's text shortly after the start.
    startSequence("missionstart");
}

void startmission::StartMission() {
    if (auto* source = getComponent<AudioSource>()) source->playOneShot(btnsound, 1);
    isMissionStarted = true;
    if (missionDialoge) missionDialoge->setActive(false);
    startSequence("mission");
    // mission() enables the timer once more after its wait; enabling it twice leaves the same
    // state.
    if (auto* timer = onMainCamera<TimeController>()) timer->setEnabled(true);
    if (auto* follow = onMainCamera<SmoothFollow>()) {
        follow->setEnabled(true);
        follow->player_cams();
        // Asked for after player_cams, so the view on maincam at distance 20 and height 10 is the
        // last request the camera gets.
        follow->CameraSwitch(maincam, 20, 10);
    }
    if (auto* dialogs = onMainCamera<Zeb666GameDialogs>()) dialogs->ShowUI();
}

Sequence startmission::mission() {
    co_await wait(0);
    if (auto* timer = onMainCamera<TimeController>()) timer->setEnabled(true);
    // One frame after the start button, so the press that started the mission cannot also pause it.
    again = false;
}

Sequence startmission::missionstart() {
    // The text is set before the wait, so the dialog already holds this level's briefing when it
    // opens. If either the briefing or the text object is missing, the dialog still opens, with
    // its text unchanged.
    if (const char* briefing = briefingOf(GlobalScripts::CurrLevelIndex); briefing && statementtxt)
        statementtxt->text = briefing;
    co_await wait(2.5);
    if (missionDialoge) missionDialoge->setActive(true);
}

MB_REGISTER(startmission) {
    c.field("counter", &startmission::counter);
    c.field("maincam", &startmission::maincam);
    c.field("missionDialoge", &startmission::missionDialoge);
    c.field("statementtxt", &startmission::statementtxt);
    c.field("btnsound", &startmission::btnsound);
    c.staticField("again", &startmission::again);
    c.staticField("isMissionStarted", &startmission::isMissionStarted);
    c.op("StartMission", &startmission::StartMission);
    c.op("mission", &startmission::mission);
    c.op("missionstart", &startmission::missionstart);
}
