#pragma once
#include "platform/game.h"

// A trigger volume with designer-bound enter and exit events for the player. With
// triggeredOnce it enters once per scene; its exit events run on every exit.
class DemoTrigger : public mb::Component {
    MB_CLASS(DemoTrigger, mb::Component)
public:
    mb::EventList onEnter;
    mb::EventList onExit;
    bool triggeredOnce = true;
    bool triggered = false;

    void onTriggerEnter(mb::Collider& other) override;
    void onTriggerExit(mb::Collider& other) override;
};
