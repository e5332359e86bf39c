/*
 * Counts a level's remaining seconds down, writes them out as minutes and seconds, and calls the
 * time-up dialog when they run out. start takes the level's allowance from the shared level index
 * and clears both static flags; update then counts frame by frame. isGamePaused is shared with
 * Zeb666GameDialogs, which raises it for its dialogs and lowers it on resume.
 */
#include "frontend/time_controller.h"

#include <cmath>
#include <string>

#include "frontend/zeb666_game_dialogs.h"
#include "gameplay/global_scripts.h"
#include "platform/game.h"

using namespace mb;

// The flags are static and outlive the scene, so a restarted level depends on this reset. An index
// outside the table keeps the value timeToCompleteLevel already has; with the default 0 the time
// is up on the first frame that takes anything off.
void TimeController::start() {
    if (auto* music = getComponent<AudioSource>()) music->loop = true;
    const int32_t level = GlobalScripts::CurrLevelIndex;
    if (level >= 0 && size_t(level) < timeToCompleteLevels.size())
        timeToCompleteLevel = float(timeToCompleteLevels[size_t(level)]);
    else
        mb::log("TimeController: no time for level index " + std::to_string(level) + " in timeToCompleteLevels");
    isTimeOver = false;
    isGamePaused = false;
}

void TimeController::update() {
    const float t = timeToCompleteLevel;
    // 125.7 seconds give 2 minutes and 5 seconds, shown as 02:05.
    const int minutes = int(std::fabs(t / 60));
    const int seconds = int(t) % 60;

    // The count stops at the first value below 0: 0.01 left and a frame of 0.016 end at -0.006 and
    // stay there. That value would pass the next test every frame, so isTimeOver limits the dialog
    // to one call per start.
    if (t >= 0 && !isGamePaused) timeToCompleteLevel = t - Time::deltaTime();
    if (timeToCompleteLevel < 0 && !isTimeOver) {
        if (auto* dialogs = onMainCamera<Zeb666GameDialogs>()) dialogs->Dia_TimesUp();
        isTimeOver = true;
    }

    // Shown from the value at the start of the frame: the display trails the count by a frame.
    if (timeTM) {
        // One fixed zero is enough for the default times: the longest, 500 seconds, shows as
        // 08:20.
        std::string shown = "0" + std::to_string(minutes) + ":";
        shown += seconds < 10 ? "0" + std::to_string(seconds) : std::to_string(seconds);
        timeTM->text = shown;
    }
}

void TimeController::Pasue() {
    // Dia_Paused also raises startmission::again, so the back key and a lost focus do not pause a
    // second time.
    if (auto* dialogs = getComponent<Zeb666GameDialogs>()) dialogs->Dia_Paused(true);
    isGamePaused = true;
    if (buttonPaused) buttonPaused->setActive(false);
    if (GameControls) GameControls->setActive(false);
    if (GameObject* camera = World::find("Main Camera"))
        if (auto* dialogs = camera->getComponent<Zeb666GameDialogs>()) dialogs->ClearUI();
    if (zoomSprite) zoomSprite->setActive(false);
    Time::setTimeScale(0);
}

MB_REGISTER(TimeController) {
    c.field("timeTM", &TimeController::timeTM);
    c.field("timeToCompleteLevels", &TimeController::timeToCompleteLevels);
    c.field("timeToCompleteLevel", &TimeController::timeToCompleteLevel);
    c.field("buttonPaused", &TimeController::buttonPaused);
    c.field("GameControls", &TimeController::GameControls);
    c.field("zoomSprite", &TimeController::zoomSprite);
    c.staticField("isTimeOver", &TimeController::isTimeOver);
    c.staticField("isGamePaused", &TimeController::isGamePaused);
    c.op("Pasue", &TimeController::Pasue);
}
