#pragma once
#include "platform/game.h"

// A trigger volume the player must not enter: the level is failed when the player form does.
class Yol666MissionFail : public mb::Component {
    MB_CLASS(Yol666MissionFail, mb::Component)
public:
    void onTriggerEnter(mb::Collider& other) override;
};
