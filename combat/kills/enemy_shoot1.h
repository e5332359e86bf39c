#pragma once
#include <vector>

#include "platform/game.h"

// An enemy that walks or drives a waypoint path and turns its gun (`shoot`) toward the player:
// toward the first target from 300 away, toward the second or third from 30. It stops on its
// path only while all three targets are within 30 of it.
class EnemyShoot1 : public mb::Component {
    MB_CLASS(EnemyShoot1, mb::Component)
public:
    std::vector<mb::Ref<mb::GameObject>> Target;
    mb::Ref<mb::Animator> anim;
    mb::Ref<mb::GameObject> shoot;

    void update() override;
    void Die();
};
