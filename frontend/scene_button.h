#pragma once
#include <string>

#include "platform/game.h"

// Opens another scene of the build list when its button calls Open: the plain "go to that
// screen" buttons of the front end.
class SceneButton : public mb::Component {
    MB_CLASS(SceneButton, mb::Component)
public:
    // A scene name of the build list, or a build position written in digits.
    std::string scene;

    void Open();
};
