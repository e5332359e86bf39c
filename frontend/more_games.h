#pragma once
#include "platform/game.h"

// A button that opens the ad service's more-games link: its click goes to TovarAds.MoreApps.
class MoreGames : public mb::Component {
    MB_CLASS(MoreGames, mb::Component)
public:
    void start() override;

private:
    mb::Ref<mb::ui::Button> MoreAppsButton;
};
