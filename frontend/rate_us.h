#pragma once
#include "platform/game.h"

// A button that opens the ad service's rate-us link: its click goes to TovarAds.RateUs.
class RateUS : public mb::Component {
    MB_CLASS(RateUS, mb::Component)
public:
    void start() override;

private:
    mb::Ref<mb::ui::Button> RateUSButton;
};
