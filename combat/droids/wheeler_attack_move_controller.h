#pragma once
#include "combat/droids/ai_behaviour.h"

// A wheeled droid's attack: drives at the player while it sees it, engages within
// targetDistanceMin (and stays engaged up to targetDistanceMax), giving way when the player
// comes straight at it, and gives up 3 seconds after it lost sight of the player.
class WheelerAttackMoveController : public AIBehaviour {
    MB_CLASS(WheelerAttackMoveController, AIBehaviour)
public:
    float targetDistanceFront = 2.5f;
    float targetDistanceBack = 1;
    float targetDistanceMin = 2;
    float targetDistanceMax = 3;
    bool inRange = false;
    float noticeTime = -0.7f;
    float lostTime = -1;  // when sight was lost; negative while the droid sees the player

    void update() override;
};
