/*
 * Keeps the stored count of open modes within 1 to 2, unlocks that many mode buttons and loads the
 * scene a button names. awake reads the count once into levelOpen, and update applies that copy
 * every frame, so a later change of the store shows on the next visit. Moving back relies on the
 * build order, where the previous scene is one position lower.
 */
#include "frontend/zeb666_level_selection_ruk.h"

#include "frontend/custom_analytics.h"
#include "frontend/level_grid.h"
#include "platform/game.h"

using namespace mb;

void Zeb666_LevelSelection_Ruk::awake() {
    instance = this;
    mb::log("Levlssss" + std::to_string(Prefs::getInt("LevelOpen")));
    // Repaired on every visit: one mode at least, two at most.
    if (Prefs::getInt("LevelOpen") < 1) Prefs::setInt("LevelOpen", 1);
    // With the line above, a stored 0 becomes 1 and a 7 becomes 2. levelOpen must be read after
    // both repairs.
    if (Prefs::getInt("LevelOpen") > 1) Prefs::setInt("LevelOpen", 2);
    levelOpen = Prefs::getInt("LevelOpen");
    mb::log(std::to_string(levelOpen));
}

void Zeb666_LevelSelection_Ruk::update() {
    // The back key acts when it is let go; only a phone's back key leaves the screen.
    if (Keys::up("escape")) {
        click();
        if (Application::platform() == Application::Platform::Android) Scenes::load(Scenes::activeIndex() - 1);
    }
    // Every frame, so an unlocked mode stays unlocked whatever else the layout does.
    unlockButtons(levelsContent, levelOpen);
}

void Zeb666_LevelSelection_Ruk::click() {
    if (auto* source = getComponent<AudioSource>()) source->playOneShot(buttonSound, 1);
}

// The second mode's grid writes the same "mood" key, so the last choice made on either screen
// counts.
void Zeb666_LevelSelection_Ruk::mood_selection(int32_t number) { Prefs::setInt("mood", number); }

void Zeb666_LevelSelection_Ruk::ChangeScene(const std::string& sceneName) {
    click();
    CustomAnalytics::logLevelStarted("Select", "Zeb6666LevelSelection");
    // Static, so the name is still there after this screen has been unloaded.
    levelLoaded = sceneName;
    Scenes::load(sceneName);
}

void Zeb666_LevelSelection_Ruk::OnBtnBack() {
    CustomAnalytics::logLevelStarted("Select", "Back");
    click();
    Scenes::load(Scenes::activeIndex() - 1);
}

// Clears the screen's own parts out of the way; the scene itself is loaded by ChangeScene.
void Zeb666_LevelSelection_Ruk::OnLoading() {
    setActive(bg, false);
    setActive(scroll, false);
    setActive(btns, false);
}

using L = Zeb666_LevelSelection_Ruk;
MB_REGISTER(Zeb666_LevelSelection_Ruk) {
    c.staticField("instance", &L::instance);
    c.staticField("levelLoaded", &L::levelLoaded);
    c.field("levelsContent", &L::levelsContent);
    c.field("levelOpen", &L::levelOpen);
    c.field("bg", &L::bg);
    c.field("scroll", &L::scroll);
    c.field("btns", &L::btns);
    c.field("buttonSound", &L::buttonSound);
    c.op("mood_selection", &L::mood_selection);
    c.op("ChangeScene", &L::ChangeScene);
    c.op("OnBtnBack", &L::OnBtnBack);
    c.op("OnLoading", &L::OnLoading);
}
