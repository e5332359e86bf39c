#pragma once
#include "platform/game.h"

// The tutorial's trigger on the road-clearing levels: the robot walking in becomes the bike,
// the tutorial's car and robot come back, and the pickup and the dummy robot go.
class ontrigger_demo : public mb::Component {
    MB_CLASS(ontrigger_demo, mb::Component)
public:
    mb::Ref<mb::GameObject> robo;
    mb::Ref<mb::GameObject> dummycar;
    mb::Ref<mb::GameObject> pick;
    mb::Ref<mb::GameObject> emptypannel;
    mb::Ref<mb::GameObject> dummyrobo;
    mb::Ref<mb::GameObject> effect;

    void onTriggerEnter(mb::Collider& other) override;
    void waiti();
};
