#pragma once
#include "platform/game.h"

// The door of the creature demonstration: told to open by the scene controller, it starts the
// demonstration when its swing ends (its animation calls StartDemonstration).
class DoorScript : public mb::Component {
    MB_CLASS(DoorScript, mb::Component)
public:
    void Motion();
    void StartDemonstration();
};
