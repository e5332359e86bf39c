/*
 * Reads the chosen level index only when the panel is enabled, so CurrLevelIndex must be set
 * before the panel is switched on.
 */
#include "frontend/loading_hint.h"

#include "gameplay/global_scripts.h"
#include "platform/game.h"

using namespace mb;

void LoadingHint::onEnable() {
    const int32_t level = GlobalScripts::CurrLevelIndex;
    // Numbered as the level shows itself: index 10 is level 11.
    if (title) title->text = "LEVEL " + std::to_string(level + 1);
    // An index outside the hints clears the text, so that no earlier level's words remain.
    if (text) text->text = level >= 0 && size_t(level) < hints.size() ? hints[size_t(level)] : std::string();
}

MB_REGISTER(LoadingHint) {
    c.field("hints", &LoadingHint::hints);
    c.field("title", &LoadingHint::title);
    c.field("text", &LoadingHint::text);
}
