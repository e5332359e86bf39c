#include "frontend/level_grid.h"

#include <algorithm>
#include <cstdio>

#include "frontend/custom_analytics.h"
#include "gameplay/global_scripts.h"
#include "platform/game.h"

using namespace mb;

void unlockButtons(const std::vector<Ref<GameObject>>& buttons, int32_t open) {
    const size_t n = std::min(size_t(std::max(open, 0)), buttons.size());
    for (size_t k = 0; k < n; ++k) {
        GameObject* button = buttons[k].get();
        if (!button) continue;
        if (auto* b = button->getComponent<ui::Button>()) b->interactable = true;
        if (button->childCount() > 0) button->child(0)->setActive(false);
    }
}

void LevelGrid::click() {
    if (auto* source = getComponent<AudioSource>()) source->playOneShot(buttonSound, 1);
}

void LevelGrid::unlockFromStore(const std::string& key) {
    // A stored 9 becomes 10: once nine levels are open, all ten are.
    if (Prefs::getInt(key) <= 0) Prefs::setInt(key, 1);
    if (Prefs::getInt(key) >= 9) Prefs::setInt(key, 10);
    levelOpen = Prefs::getInt(key);
    unlockButtons(levelsContent, levelOpen);
}

void LevelGrid::chooseLevel(int32_t n, const std::string& analyticsLabel) {
    click();
    GlobalScripts::CurrLevelIndex = n;
    setActive(loading, true);
    startSequence(loadingSequence(), "loading");
    CustomAnalytics::logLevelStarted("Select", analyticsLabel);
}

void LevelGrid::OnBtnBack() {
    CustomAnalytics::logLevelStarted("Select", "Back");
    click();
    Scenes::load("Wix03LevelSelection");
}

namespace {
// A progress value as the log shows it: 0, 0.3, 0.9.
std::string progressText(float progress) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(progress));
    return text;
}
}  // namespace

Sequence LevelGrid::loadingSequence() {
    co_await nextFrame();
    std::shared_ptr<AsyncLoad> load = Scenes::loadAsync("Wix03GamePlay");
    load->allowSceneActivation = false;
    mb::log("Pro :" + progressText(load->progress));
    while (!load->isDone) {
        // From 0 the bar fills in 5 s; the level waits for it even when it is ready sooner.
        if (myslider) myslider->setValue(myslider->value() + Time::deltaTime() * 0.2f);
        if (load->progress >= 0.9f && myslider && myslider->value() == 1) load->allowSceneActivation = true;
        co_await nextFrame();
    }
    // Still here: the load failed (the scene manager said why). The grid stays usable.
    if (load->failed) {
        setActive(loading, false);
        if (myslider) myslider->setValue(0);
    }
}

MB_REGISTER(LevelGrid) {
    c.field("levelsContent", &LevelGrid::levelsContent);
    c.field("levelOpen", &LevelGrid::levelOpen);
    c.field("loading", &LevelGrid::loading);
    c.field("myslider", &LevelGrid::myslider);
    c.field("buttonSound", &LevelGrid::buttonSound);
    c.field("Rightbutton", &LevelGrid::Rightbutton);
    c.op("OnBtnBack", &LevelGrid::OnBtnBack);
}
