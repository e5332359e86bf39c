/*
 * Opens and closes the level's dialogs and keeps the game halted behind them. Three shared values
 * carry that state: TimeController::isGamePaused holds the countdown, startmission::again makes
 * the back key and a lost focus do nothing more, and the time scale stops play. Btn_Resume puts
 * all three back, while the buttons that leave or reload the level load a scene. A win also raises
 * the stored unlock counts that the selection screens read.
 */
#include "frontend/zeb666_game_dialogs.h"

#include <string>

#include "frontend/custom_analytics.h"
#include "frontend/time_controller.h"
#include "gameplay/global_scripts.h"
#include "gameplay/startmission.h"
#include "platform/game.h"

using namespace mb;

namespace {

std::string levelIndex() { return std::to_string(GlobalScripts::CurrLevelIndex); }
std::string buildPosition() { return std::to_string(Scenes::activeIndex()); }

}  // namespace

// A level may be loaded while the time scale is still 0 from an earlier dialog, so it is set back
// before play.
void Zeb666GameDialogs::start() {
    Time::setTimeScale(1);
    diaCalled = false;
}

void Zeb666GameDialogs::update() {
    if (!Keys::down("escape")) return;
    click();
    // Before the mission has begun, and while a dialog is open, the back key only clicks.
    if (startmission::again) return;
    // Dia_Paused does not touch isGamePaused, so it is raised here; otherwise the countdown would
    // not be held by its own flag.
    TimeController::isGamePaused = true;
    setActive(btn_Paused, false);
    Dia_Paused(true);
    Time::setTimeScale(0);
    startmission::again = true;
    setActive(GameControls, false);
}

// A level being played pauses as its pause button would when the window loses the focus, and
// stays paused when the focus comes back, until the player resumes. Briefings and open dialogs
// are left as they are.
void Zeb666GameDialogs::OnApplicationFocus(bool focus) {
    if (focus || startmission::again) return;
    if (auto* timer = getComponent<TimeController>()) timer->Pasue();
}

void Zeb666GameDialogs::click() {
    if (auto* source = getComponent<AudioSource>()) source->playOneShot(buttonSound, 1);
}

// Hides whatever would lie over a dialog. ShowUI is not its exact opposite: it leaves rcccanvas
// off.
void Zeb666GameDialogs::ClearUI() {
    setActive(GameControls, false);
    setActive(btn_Paused, false);
    setActive(timebg, false);
    setActive(rcccanvas, false);
}

void Zeb666GameDialogs::ShowUI() {
    setActive(btn_Paused, true);
    setActive(timebg, true);
    setActive(GameControls, true);
}

// Stops time and raises startmission::again for either value of a; a only decides whether the
// panel shows. A caller that passes false must therefore undo both afterwards, as Btn_Resume does.
void Zeb666GameDialogs::Dia_Paused(bool a) {
    click();
    // Sent on resume too: the pause panel reports both ways.
    CustomAnalytics::logLevelStarted("GamePlay_Pause", levelIndex());
    startmission::again = true;
    setActive(timebg, false);
    Time::setTimeScale(0);
    setActive(paused, a);
    setActive(rcccanvas, a);
    if (a) ClearUI();
}

void Zeb666GameDialogs::Btn_Resume() {
    click();
    // Has to come before the lines below: it sets the time scale to 0 and startmission::again to
    // true, and run last it would leave the game halted with no panel open.
    Dia_Paused(false);
    setActive(btn_Paused, true);
    TimeController::isGamePaused = false;
    Time::setTimeScale(1);
    startmission::again = false;
    ShowUI();
    if (auto* music = onMainCamera<AudioSource>()) music->play();
}

void Zeb666GameDialogs::Dia_Success() {
    // Logged before the check, so a repeated call is still reported although it changes nothing
    // else.
    CustomAnalytics::logLevelStarted("GamePlay_Success", levelIndex());
    if (diaCalled) return;
    startmission::again = true;
    diaCalled = true;
    ClearUI();
    // Holding the countdown also keeps TimeController from opening the time-up dialog over a win.
    TimeController::isGamePaused = true;
    setActive(success, true);

    // Unlocked counts are only ever raised, each against what the store holds right now.
    const int32_t i = GlobalScripts::CurrLevelIndex;
    mb::log("levelopen" + std::to_string(Prefs::getInt("LevelOpen")));
    // Index 9 is the last one that counts toward "Tank1" below; winning it opens the second mode.
    // A stored 0, 1 or 2 becomes 2, and a higher value is kept.
    if (i == 9) {
        mb::log("levelopenbefore" + std::to_string(Prefs::getInt("LevelOpen")));
        if (Prefs::getInt("LevelOpen") <= 2) Prefs::setInt("LevelOpen", 2);
    }
    mb::log("levelopenafter" + std::to_string(Prefs::getInt("LevelOpen")));
    if (i >= 5 && i <= 8) {
        // Moves "Tank2" on by one only when it stands exactly at the matching step: index 6 turns
        // 2 into 3, but leaves 1 or 5 as they are. Index 5 needs a 1 and index 8 a 4.
        mb::log("inCurrLevelIndex" + std::to_string(i));
        // Winning the first mode's later levels opens the second mode's next level in step.
        if (Prefs::getInt("Tank2") == i - 4) Prefs::setInt("Tank2", i - 3);
    }
    if (i >= 0 && i <= 9) {
        // Index 0 stores 2 and index 3 stores 5, the first value at which Zeb666_CameraController
        // offers model 1. Replaying an early level cannot lower the count.
        if (Prefs::getInt("Tank1") < i + 2) Prefs::setInt("Tank1", i + 2);
        mb::log("Mission1");
    }
    // The second mode's levels start at index 10, hence the other offset: index 10 stores 2 and
    // index 18 stores 10.
    if (i >= 10 && i <= 18) {
        if (Prefs::getInt("Tank2") < i - 8) Prefs::setInt("Tank2", i - 8);
    }

    setActive(timebg, false);
    setActive(btn_Paused, false);
    setActive(GameControls, false);
    Time::setTimeScale(0);
}

// Reached from the forbidden trigger volume and from cross. It stores no progress, so the unlock
// counts stay as they were.
void Zeb666GameDialogs::Dia_Failed() {
    mb::log("misionfail");
    // A won level stays won.
    if (diaCalled) return;
    CustomAnalytics::logLevelStarted("GamePlay_Fail", levelIndex());
    TimeController::isGamePaused = true;
    setActive(timebg, false);
    setActive(GameControls, false);
    setActive(failed, true);
    ShowAdd();
    startmission::again = true;
    setActive(btn_Paused, false);
    setActive(timebg, false);
    Time::setTimeScale(0);
}

// Called by TimeController::update when the count drops below 0. It has no diaCalled check of its
// own; after a win the raised isGamePaused keeps the count from getting there.
void Zeb666GameDialogs::Dia_TimesUp() {
    CustomAnalytics::logLevelStarted("GamePlay_TimeUp", levelIndex());
    // A TimeNormilization still waiting on this component would otherwise set the time scale back
    // to 1 and show the controls over the dialog.
    stopAllSequences();
    startmission::again = true;
    TimeController::isGamePaused = true;
    Time::setTimeScale(0);
    setActive(timesup, true);
    setActive(GameControls, false);
    setActive(timebg, false);
    setActive(btn_Paused, false);
    ClearUI();
    ShowAdd();
}

// Leaves the time scale as it finds it, unlike the success, failure and time-up dialogs; only the
// countdown is held.
void Zeb666GameDialogs::Dia_GameOver() {
    startmission::again = true;
    TimeController::isGamePaused = true;
    setActive(gameover, true);
    ClearUI();
}

void Zeb666GameDialogs::Btn_Main() {
    CustomAnalytics::logLevelStarted("The City 1_Home", buildPosition());
    click();
    // The time scale stays as the dialog left it; the menu screens set it back.
    Scenes::load(1);
}

// Reloads the active scene. Static state such as startmission::again is not reset here; start
// clears diaCalled on the new load.
void Zeb666GameDialogs::Btn_Restart() {
    CustomAnalytics::logLevelStarted("The City 1_Restart", buildPosition());
    click();
    Time::setTimeScale(1);
    Scenes::load(Scenes::activeIndex());
}

void Zeb666GameDialogs::Btn_Next() {
    CustomAnalytics::logLevelStarted("GamePlay_Next", levelIndex());
    click();
    Scenes::load("Wix03PlayerSelection");
}

// Closing this panel ends the level as failed; GameResume is the way to close it and play on.
void Zeb666GameDialogs::cross() {
    click();
    setActive(DiagetHealth, false);
    Dia_Failed();
}

void Zeb666GameDialogs::Nitrocross() {
    click();
    setActive(GetMoreNitros, false);
    GameResume();
}

// Brings back the controls and closes both offer panels, but does not lower isGamePaused or
// startmission::again and does not change the time scale. Code that halted the game through those
// has to release them itself.
void Zeb666GameDialogs::GameResume() {
    click();
    setActive(GetMoreNitros, false);
    setActive(btn_Paused, true);
    setActive(DiagetHealth, false);
    setActive(timebg, true);
    ShowUI();
    setActive(GameControls, true);
    setActive(zoomSprite, true);
}

// Goes from the direction panel to the mission dialog; play itself is not started here.
void Zeb666GameDialogs::PlayGame() {
    setActive(DirectionPanal, false);
    setActive(DialogMission, true);
}

// Only takes the pause button away, so the failure and time-up dialogs cannot be paused over.
void Zeb666GameDialogs::ShowAdd() { setActive(btn_Paused, false); }

// Runs time at normal speed, waits, then turns on the camera on this object and shows the
// controls. The time scale is set again after the wait because something else may have changed it
// in between.
Sequence Zeb666GameDialogs::TimeNormilization(float delay) {
    mb::log("Corotuine called");
    Time::setTimeScale(1);
    co_await wait(delay);
    mb::log("Corotuine Ended");
    Time::setTimeScale(1);
    if (auto* camera = getComponent<render::Camera>()) camera->setEnabled(true);
    ShowUI();
}

using D = Zeb666GameDialogs;
MB_REGISTER(Zeb666GameDialogs) {
    // The method overrides nothing in the base class, so it is registered by name like the button
    // handlers.
    c.op("OnApplicationFocus", &D::OnApplicationFocus);
    c.field("paused", &D::paused);
    c.field("success", &D::success);
    c.field("failed", &D::failed);
    c.field("timesup", &D::timesup);
    c.field("gameover", &D::gameover);
    c.field("btn_Paused", &D::btn_Paused);
    c.field("timebg", &D::timebg);
    c.field("GameControls", &D::GameControls);
    c.field("rcccanvas", &D::rcccanvas);
    c.field("zoomSprite", &D::zoomSprite);
    c.field("DiagetHealth", &D::DiagetHealth);
    c.field("GetMoreNitros", &D::GetMoreNitros);
    c.field("DirectionPanal", &D::DirectionPanal);
    c.field("DialogMission", &D::DialogMission);
    c.field("buttonSound", &D::buttonSound);
    c.field("diaCalled", &D::diaCalled);
    c.op("Dia_Success", &D::Dia_Success);
    c.op("Dia_Failed", &D::Dia_Failed);
    c.op("Dia_TimesUp", &D::Dia_TimesUp);
    c.op("Dia_Paused", &D::Dia_Paused);
    c.op("Dia_GameOver", &D::Dia_GameOver);
    c.op("Btn_Resume", &D::Btn_Resume);
    c.op("Btn_Restart", &D::Btn_Restart);
    c.op("Btn_Main", &D::Btn_Main);
    c.op("Btn_Next", &D::Btn_Next);
    c.op("ClearUI", &D::ClearUI);
    c.op("ShowUI", &D::ShowUI);
    c.op("GameResume", &D::GameResume);
    c.op("Nitrocross", &D::Nitrocross);
    c.op("cross", &D::cross);
    c.op("PlayGame", &D::PlayGame);
    c.op("ShowAdd", &D::ShowAdd);
    c.op("TimeNormilization", &D::TimeNormilization);
}
