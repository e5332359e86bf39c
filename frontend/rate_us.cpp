#include "frontend/rate_us.h"

#include "platform/game.h"

using namespace mb;

void RateUS::start() {
    RateUSButton = getComponent<ui::Button>();
    if (!RateUSButton) {
        mb::log("RateUS on '" + gameObject()->name + "': the object has no button");
        return;
    }
    if (!TovarAds::instance()) {
        mb::log("RateUS on '" + gameObject()->name + "': no TovarAds in the loaded scenes, so the button does nothing");
        return;
    }
    // The wrapper is looked up at each click: the one found now may be gone by then.
    RateUSButton->onClick.addListener([] {
        if (TovarAds* ads = TovarAds::instance()) ads->RateUs();
    });
}

MB_REGISTER(RateUS) {}
