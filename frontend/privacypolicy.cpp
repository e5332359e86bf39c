/*
 * Switches between two states: policy and cross shown with the privacy button hidden, or the
 * reverse. Each handler sets all three objects, so repeating a click changes nothing more. The
 * state at the opening is the scene's own.
 */
#include "frontend/privacypolicy.h"

#include "platform/game.h"

using namespace mb;

void privacypolicy::OnPrivacyButtonClicked() {
    setActive(scrollview, true);
    setActive(crossbt, true);
    setActive(privacyButton, false);
}

void privacypolicy::OnExitButtonClicked() {
    setActive(scrollview, false);
    setActive(crossbt, false);
    setActive(privacyButton, true);
}

MB_REGISTER(privacypolicy) {
    c.field("scrollview", &privacypolicy::scrollview);
    c.field("crossbt", &privacypolicy::crossbt);
    c.field("privacyButton", &privacypolicy::privacyButton);
    c.op("OnPrivacyButtonClicked", &privacypolicy::OnPrivacyButtonClicked);
    c.op("OnExitButtonClicked", &privacypolicy::OnExitButtonClicked);
}
