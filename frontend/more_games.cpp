/*
 * Connects the button on its own object to TovarAds once, at start. Without a button or an ads
 * instance it logs the reason and adds no listener.
 */
#include "frontend/more_games.h"

#include "platform/game.h"

using namespace mb;

void MoreGames::start() {
    MoreAppsButton = getComponent<ui::Button>();
    if (!MoreAppsButton) {
        mb::log("MoreGames on '" + gameObject()->name + "': the object has no button");
        return;
    }
    if (!TovarAds::instance()) {
        mb::log("MoreGames on '" + gameObject()->name +
                "': no TovarAds in the loaded scenes, so the button does nothing");
        return;
    }
    // The instance is looked up again at each click, so the listener keeps no pointer to one that
    // may be gone.
    MoreAppsButton->onClick.addListener([] {
        if (TovarAds* ads = TovarAds::instance()) ads->MoreApps();
    });
}

MB_REGISTER(MoreGames) {}
