#pragma once
#include "platform/game.h"

// The start-up scene's one job: open the main menu (build position 1) as soon as it starts.
class StartupLoader : public mb::Component {
    MB_CLASS(StartupLoader, mb::Component)
public:
    void start() override;
};
