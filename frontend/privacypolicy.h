#pragma once
#include "platform/game.h"

// Shows and hides the privacy policy panel.
class privacypolicy : public mb::Component {
    MB_CLASS(privacypolicy, mb::Component)
public:
    mb::Ref<mb::GameObject> scrollview;
    mb::Ref<mb::GameObject> crossbt;
    mb::Ref<mb::GameObject> privacyButton;

    void OnPrivacyButtonClicked();
    void OnExitButtonClicked();
};
