#pragma once
#include <vector>

#include "platform/game.h"

// An enemy on a waypoint path that turns as a whole toward the nearest-listed target within 30,
// and never stops on its path.
class EnemyShoot2 : public mb::Component {
    MB_CLASS(EnemyShoot2, mb::Component)
public:
    std::vector<mb::Ref<mb::GameObject>> Target;
    mb::Ref<mb::Animator> anim;
    mb::Ref<mb::GameObject> shoot;

    void update() override;
    void Die();
};
